#pragma once
// Opens GIF bytes held in memory with giflib, the independent decoder the
// tests and the benchmark compare ours with.

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace giftest {

struct GiflibSource {
    const std::vector<uint8_t>* data;
    size_t pos;
};

inline int GiflibRead(GifFileType* gif, GifByteType* buf, int n)
{
    auto* s = static_cast<GiflibSource*>(gif->UserData);
    size_t take = std::min(size_t(n), s->data->size() - s->pos);
    std::memcpy(buf, s->data->data() + s->pos, take);
    s->pos += take;
    return int(take);
}

// `src` must outlive the returned handle.
inline GifFileType* GiflibOpen(GiflibSource& src, int* err)
{
    return DGifOpen(&src, GiflibRead, err);
}

} // namespace giftest
