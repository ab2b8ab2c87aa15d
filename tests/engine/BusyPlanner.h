#pragma once

#include "engine/FftPlanner.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

/** Holds the planner, as a long measurement does, until release() (or the end of its scope). */
struct BusyPlanner
{
    std::promise<void> held, released;
    std::atomic<bool> letGo { false };
    std::thread holder;

    BusyPlanner()
    {
        holder = std::thread ([this]
        {
            const std::lock_guard<std::recursive_mutex> planning (tsl::FftPlanner::lock());
            held.set_value();

            while (! letGo)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            released.set_value();
        });
        held.get_future().wait();
    }

    ~BusyPlanner() { release(); }

    void release()
    {
        letGo = true;

        if (holder.joinable())
            holder.join();
    }
};
