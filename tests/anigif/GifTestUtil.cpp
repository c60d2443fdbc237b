#include "GifTestUtil.h"

#include "TestSupport.h"

#include "GifFiles.h"
#include "GiflibMemory.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace giftest {

namespace {

std::vector<uint32_t> toPalette(const ColorMapObject* m)
{
    std::vector<uint32_t> p;
    if (!m)
        return p;
    for (int i = 0; i < m->ColorCount; ++i)
        p.push_back(uint32_t(m->Colors[i].Red) << 16 | uint32_t(m->Colors[i].Green) << 8 | m->Colors[i].Blue);
    return p;
}

} // namespace

RefGif giflibDecode(const Bytes& data)
{
    RefGif out;
    giftest::GiflibSource src{&data, 0};
    int err = 0;
    GifFileType* gif = giftest::GiflibOpen(src, &err);
    if (!gif)
        return out;
    out.opened = true;
    std::vector<uint32_t> global = toPalette(gif->SColorMap);
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                break;
            bool bad = false;
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    bad = true;
                    break;
                }
            }
            if (bad)
                break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            break;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            break;
        RefImage im;
        const GifImageDesc& d = gif->Image;
        im.left = d.Left;
        im.top = d.Top;
        im.width = d.Width;
        im.height = d.Height;
        im.palette = d.ColorMap ? toPalette(d.ColorMap) : global;
        im.indices.assign(size_t(d.Width) * size_t(d.Height), 0);
        im.rowOk.assign(size_t(d.Height), false);
        std::vector<int> order;
        if (d.Interlace) {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < d.Height; y += step[p])
                    order.push_back(y);
        } else {
            for (int y = 0; y < d.Height; ++y)
                order.push_back(y);
        }
        bool failed = false;
        for (int y : order) {
            if (DGifGetLine(gif, im.indices.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_ERROR) {
                std::fill_n(im.indices.data() + size_t(y) * size_t(d.Width), d.Width, 0);
                failed = true;
                break;
            }
            im.rowOk[size_t(y)] = true;
        }
        out.images.push_back(std::move(im));
        if (failed)
            break;
    }
    DGifCloseFile(gif, &err);
    return out;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> allGifFiles()
{
    std::vector<std::string> files = gifFilesIn(testsupport::testData("gif"), true);
    for (auto& f : gifFilesIn(std::filesystem::path(TC_SOURCE_DIR) / "assets" / "gif", false))
        files.push_back(std::move(f));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace giftest
