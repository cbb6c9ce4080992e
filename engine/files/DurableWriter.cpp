#include "engine/files/DurableWriter.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/files/Files.h"

namespace Engine {

DurableWriter::DurableWriter(Runtime&) {}

DurableWriter::~DurableWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        ++_round;
    }
    _work.notify_one();
    // The thread drains what is waiting, failed texts included, before it ends.
    if (_thread.joinable()) _thread.join();
}

void DurableWriter::Replace(std::string_view path, std::string_view bytes, std::string_view name) {
    {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        auto waiting = std::find_if(_waiting.begin(), _waiting.end(),
                                    [&](const Request& request) { return request.Path == path; });
        if (waiting == _waiting.end()) {
            if (_spare.empty()) {
                // Made two at a time, the spare one with this one's room: the first save that
                // comes while another is being written, which may be long after the first,
                // finds its buffers ready. Any request may later sit in either list: with room
                // for all of them, the writer thread moves them between the two without growing
                // one.
                _requests += 2;
                _waiting.reserve(_requests);
                _spare.reserve(_requests);
                Request& ahead = _spare.emplace_back();
                ahead.Path.reserve(path.size() * 2);
                ahead.Bytes.reserve(bytes.size() * 2);
                ahead.Name.reserve(name.size() * 2);
                _waiting.emplace_back();
            } else {
                _waiting.push_back(std::move(_spare.back()));
                _spare.pop_back();
            }
            waiting = _waiting.end() - 1;
            AssignWithRoom(waiting->Path, path);
            // Handed over after any wait in progress began: that wait does not hold for it.
            waiting->TriedInRound = _round;
        }
        AssignWithRoom(waiting->Bytes, bytes);
        AssignWithRoom(waiting->Name, name);
    }
    _work.notify_one();
}

bool DurableWriter::WaitUntilDurable() {
    std::unique_lock lock(_mutex);
    if (_waiting.empty() && !_writing) return _failing.empty();
    const std::size_t round = ++_round;
    _work.notify_one();
    _idle.wait(lock, [&] {
        return !_writing && std::all_of(_waiting.begin(), _waiting.end(),
                                        [&](const Request& request) { return request.TriedInRound >= round; });
    });
    return _failing.empty();
}

std::vector<DurableWriter::Unsaved> DurableWriter::UnsavedTexts() const {
    std::lock_guard lock(_mutex);
    std::vector<Unsaved> unsaved;
    unsaved.reserve(_failing.size());
    for (const Failing& failing : _failing) unsaved.push_back(failing.What);
    return unsaved;
}

void DurableWriter::SetRetryDelays(Clock::duration first, Clock::duration longest) {
    std::lock_guard lock(_mutex);
    _firstDelay = first;
    _longestDelay = std::max(first, longest);
}

std::vector<DurableWriter::Failing>::iterator DurableWriter::FailingOf(std::string_view path) {
    return std::find_if(_failing.begin(), _failing.end(),
                        [&](const Failing& failing) { return failing.What.Path == path; });
}

std::vector<DurableWriter::Request>::iterator DurableWriter::NextDue(Clock::time_point now, Clock::time_point& wakeAt) {
    for (auto request = _waiting.begin(); request != _waiting.end(); ++request) {
        if (request->TriedInRound < _round) return request;
        // Going away: each text gets one last try, not a round of retries.
        if (_stopping) continue;
        const auto failing = FailingOf(request->Path);
        if (failing == _failing.end() || failing->RetryAt <= now) return request;
        wakeAt = std::min(wakeAt, failing->RetryAt);
    }
    return _waiting.end();
}

void DurableWriter::Succeeded(const Request& request) {
    ++_written;
    if (const auto failing = FailingOf(request.Path); failing != _failing.end()) {
        Log::Info("Saved \"" + request.Name + "\" after " + std::to_string(failing->Attempts) + " failed attempt(s).");
        _failing.erase(failing);
    }
}

void DurableWriter::Failed(const Request& request, std::string reason) {
    ++_failures;
    auto failing = FailingOf(request.Path);
    if (failing == _failing.end()) {
        failing = _failing.insert(_failing.end(), Failing{{request.Name, request.Path, {}}, 0, {}});
    }
    // A disk that stays full fails every attempt the same way: said once, not once per change.
    if (failing->What.Reason != reason || failing->What.Name != request.Name) {
        Log::Error("Can't save \"" + request.Name + "\": " + reason);
        failing->What.Reason = std::move(reason);
        failing->What.Name = request.Name;
    }
    ++failing->Attempts;
    Clock::duration delay = _firstDelay;
    for (std::size_t i = 1; i < failing->Attempts && delay < _longestDelay; ++i) delay *= 2;
    failing->RetryAt = Clock::now() + std::min(delay, _longestDelay);
}

void DurableWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        Clock::time_point wakeAt = Clock::time_point::max();
        const auto next = NextDue(Clock::now(), wakeAt);
        if (next == _waiting.end()) {
            if (_stopping) return;
            if (wakeAt == Clock::time_point::max()) _work.wait(lock);
            else _work.wait_until(lock, wakeAt);
            continue;
        }
        Request request = std::move(*next);
        _waiting.erase(next);
        _writing = true;
        lock.unlock();
        bool written = true;
        std::string reason;
        try {
            Files::ReplaceAtomically(request.Path, request.Bytes, _scratch);
        } catch (const std::exception& error) {
            written = false;
            reason = error.what();
        }
        lock.lock();
        // Taken when the attempt ends: one that ends after a wait began answers that wait, and
        // is not repeated for it.
        request.TriedInRound = _round;
        if (written) {
            Succeeded(request);
            _spare.push_back(std::move(request));
        } else {
            Failed(request, std::move(reason));
            // The text stays due unless a newer one for the path came meanwhile.
            const bool replaced = std::any_of(_waiting.begin(), _waiting.end(),
                                              [&](const Request& waiting) { return waiting.Path == request.Path; });
            if (replaced) _spare.push_back(std::move(request));
            else _waiting.insert(_waiting.begin(), std::move(request));
        }
        _writing = false;
        _idle.notify_all();
    }
}

}  // namespace Engine
