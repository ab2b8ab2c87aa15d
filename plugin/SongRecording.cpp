#include "plugin/TessaloomProcessor.h"

double TessaloomProcessor::songSecondsNow (double rate) noexcept
{
    auto* head = getPlayHead();

    if (head == nullptr)
        return -1.0;

    const auto position = head->getPosition();

    if (! position.hasValue() || ! position->getIsPlaying())
        return -1.0;

    if (const auto seconds = position->getTimeInSeconds(); seconds.hasValue())
        return *seconds;

    if (const auto samples = position->getTimeInSamples(); samples.hasValue() && rate > 0.0)
        return static_cast<double> (*samples) / rate;

    return -1.0;
}

void TessaloomProcessor::recordSong (uint64_t heard, const tsl::EngineSettings& settings, double rate)
{
    // Hops that catch up on a backlog read the same newest input: they follow the song but hear no more of it.
    if (heard == songHeardFrame && songFollowing)
    {
        songRecorder->follow (*engine, analysisStep);
        commitSongStep();
        return;
    }

    const auto moment = songClock.between (songHeardFrame, heard);
    const auto before = songHeardFrame;
    songHeardFrame = heard;

    // A stop, a jump, a loop or a host without a time: nothing is recorded, and the moving window
    // starts afresh where the song plays on, as at the start of a song.
    if (! moment.rolling)
    {
        songFollowing = false;
        commitSongStep();
        return;
    }

    songRecorder->prepare (rate, settings);

    if (! songFollowing)
    {
        songRecorder->restart();
        songFollowing = true;
        songHeardSeconds = moment.seconds - static_cast<double> (heard - before) / rate;
    }

    songRecorder->follow (*engine, analysisStep);

    if (const auto index = songRecorder->stepEndingIn (songHeardSeconds, moment.seconds); index >= 0)
    {
        std::array<int32_t, tsl::kMaxTickedTracks> ticked {};
        const auto count = tickedSlotsNow (ticked);
        songRecorder->take (index, ticked.data(), count, isOn (live.focus), analysisStep, *pendingSongStep);
        songStepPending = true;
        pendingSongGeneration = songGeneration.load();
    }

    songHeardSeconds = moment.seconds;
    commitSongStep();
}

void TessaloomProcessor::commitSongStep()
{
    if (! songStepPending)
        return;

    const std::unique_lock<std::mutex> guard (songLock, std::try_to_lock);

    if (! guard.owns_lock())
        return;

    songStepPending = false;

    if (pendingSongGeneration != songGeneration)
        return;

    // Steps of another band layout cannot be drawn in this one.
    const auto bands = songRecorder->engine().bandCount;

    if (songMap.bandCount != bands)
        songMap.clear();

    songMap.bandCount = bands;
    songMap.stepSeconds = songRecorder->stepSeconds;
    songMap.windowSeconds = tsl::SongRecorder::windowSeconds (readEngineSettings());
    songMap.record (*pendingSongStep);
    songVersion.store (songVersion.load() + 1);
}

void TessaloomProcessor::requestReset()
{
    resetRequested.store (true);

    const std::lock_guard<std::mutex> guard (songLock);
    songMap.clear();
    songGeneration.store (songGeneration.load() + 1);
    songVersion.store (songVersion.load() + 1);
}

void TessaloomProcessor::copySongMap (tsl::SongMap& destination) const
{
    const std::lock_guard<std::mutex> guard (songLock);
    destination = songMap;
}

void TessaloomProcessor::replaceSongMap (const tsl::SongMap& map)
{
    const std::lock_guard<std::mutex> guard (songLock);
    songMap = map;
    songGeneration.store (songGeneration.load() + 1);
    songVersion.store (songVersion.load() + 1);
}
