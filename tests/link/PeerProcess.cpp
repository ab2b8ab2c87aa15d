#include "PeerProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PeerProcess::PeerProcess (const std::vector<std::string>& arguments)
{
    // A peer that has died is found out by its answers, not by a signal to this process.
    signal (SIGPIPE, SIG_IGN);
    int in[2] = { -1, -1 }, out[2] = { -1, -1 };

    if (pipe2 (in, O_CLOEXEC) != 0 || pipe2 (out, O_CLOEXEC) != 0)
        return;

    // Everything exec needs is built before fork: the child may only make async-signal-safe calls.
    std::vector<std::string> copies (arguments);
    std::vector<char*> argv;

    for (auto& a : copies)
        argv.push_back (a.data());

    argv.push_back (nullptr);
    pid = fork();

    if (pid == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        dup2 (in[0], STDIN_FILENO);
        dup2 (out[1], STDOUT_FILENO);
        execv (argv[0], argv.data());
        _exit (127);
    }

    close (in[0]);
    close (out[1]);
    toPeer = in[1];
    fromPeer = out[0];
}

PeerProcess::~PeerProcess()
{
    // Asked to quit, it lets go of the group as a host does; SIGKILL if it will not.
    send ("quit");

    if (toPeer >= 0)
        close (toPeer);

    for (int wait = 0; wait < 200 && pid > 0; ++wait)
    {
        int status = 0;

        if (waitpid (pid, &status, WNOHANG) == pid)
            pid = -1;
        else
            usleep (10000);
    }

    kill();

    if (fromPeer >= 0)
        close (fromPeer);
}

void PeerProcess::send (const std::string& line)
{
    const auto text = line + "\n";

    if (toPeer >= 0 && pid > 0)
    {
        [[maybe_unused]] const auto written = write (toPeer, text.data(), text.size());
    }
}

std::string PeerProcess::readLine (int timeoutMs)
{
    for (;;)
    {
        if (const auto end = pending.find ('\n'); end != std::string::npos)
        {
            auto line = pending.substr (0, end);
            pending.erase (0, end + 1);
            return line;
        }

        pollfd ready { fromPeer, POLLIN, 0 };

        if (fromPeer < 0 || poll (&ready, 1, timeoutMs) <= 0)
            return {};

        char buffer[4096];
        const auto got = read (fromPeer, buffer, sizeof (buffer));

        if (got <= 0)
            return {};

        pending.append (buffer, static_cast<size_t> (got));
    }
}

std::string PeerProcess::ask (const std::string& line, int timeoutMs)
{
    send (line);
    return readLine (timeoutMs);
}

void PeerProcess::kill()
{
    if (pid <= 0)
        return;

    ::kill (pid, SIGKILL);
    int status = 0;
    waitpid (pid, &status, 0);
    pid = -1;
}
