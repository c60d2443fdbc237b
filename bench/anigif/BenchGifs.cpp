/*
 * Loads the repository's GIFs into memory and runs each decoder on such a buffer. The files are
 * read once up front, so disk access stays out of the decode calls. Each of the three runs starts
 * from nothing and returns a count, which gives the caller a result to keep alive.
 */
#include "BenchGifs.h"

#include "GifFiles.h"
#include "GiflibMemory.h"
#include "anigif/core/Composite.h"
#include "anigif/core/GifDecoder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace gifbench {

namespace {

GifSet scan(const std::string& name, const std::filesystem::path& dir, bool deep)
{
    GifSet set{name, {}};
    for (const std::string& path : giftest::gifFilesIn(dir, deep)) {
        std::ifstream in(path, std::ios::binary);
        set.files.push_back(GifFile{std::filesystem::relative(path, dir).string(),
                                    Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
    }
    return set;
}

} // namespace

std::vector<GifSet> realGifSets()
{
    const std::filesystem::path root(TC_SOURCE_DIR);
    return {scan("tests/data/gif", root / "tests" / "data" / "gif", true),
            scan("assets/gif", root / "assets" / "gif", false)};
}

size_t oursDecode(const Bytes& gif)
{
    auto g = anigif::DecodeGif(gif.data(), gif.size());
    return g ? g->images.size() : 0;
}

int32_t oursLoad(const Bytes& gif)
{
    // Declared before the engine that is given it, so it is destroyed after it.
    anigif::HeadlessHost host;
    anigif::AniGifEngine e(host);
    e.Stretch = 4;
    e.DelayAnimation = 0;   // every frame built during the load
    e.GifBuffer = gif;
    return e.LoadGIFBuffer();
}

int giflibDecode(const Bytes& gif)
{
    giftest::GiflibSource src{&gif, 0};
    int err = 0;
    GifFileType* g = giftest::GiflibOpen(src, &err);
    if (!g)
        return 0;
    DGifSlurp(g);
    // Read before DGifCloseFile, which frees g.
    int n = g->ImageCount;
    DGifCloseFile(g, &err);
    return n;
}

} // namespace gifbench
