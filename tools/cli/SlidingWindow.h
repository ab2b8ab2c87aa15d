#pragma once

#include <vector>

namespace tsl::cli
{

/** The newest size samples of a stereo stream, always readable as one
    contiguous block per channel: every sample is stored twice, size apart,
    so pushing costs two writes and no block is ever moved. */
class SlidingWindow
{
public:
    explicit SlidingWindow (int size);

    void push (const float* left, const float* right, int numSamples) noexcept;

    /** size samples, oldest first, newest last; silence before the first push. */
    const float* left() const noexcept { return leftStore.data() + position; }
    const float* right() const noexcept { return rightStore.data() + position; }

private:
    int size;
    int position = 0;
    std::vector<float> leftStore, rightStore;
};

} // namespace tsl::cli
