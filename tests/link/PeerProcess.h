#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/** The link tests' other process: tessaloom_link_peer started with arguments, spoken to by
    lines on its standard input and output. It goes when the test program goes, however that
    ends; the destructor asks it to quit, and ends it with SIGKILL if it does not. [one thread] */
class PeerProcess
{
public:
    explicit PeerProcess (const std::vector<std::string>& arguments);
    ~PeerProcess();

    PeerProcess (const PeerProcess&) = delete;
    PeerProcess& operator= (const PeerProcess&) = delete;

    void send (const std::string& line);

    /** The next line it writes, without its newline; empty when none came within the time. */
    std::string readLine (int timeoutMs = 10000);

    /** Sends a command and reads its answer. */
    std::string ask (const std::string& line, int timeoutMs = 10000);

    /** SIGKILL, and waits for it to be gone. */
    void kill();

    pid_t processId() const noexcept { return pid; }

private:
    pid_t pid = -1;
    int toPeer = -1, fromPeer = -1;
    std::string pending;
};
