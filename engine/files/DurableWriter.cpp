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
    }
    _work.notify_one();
    // The thread drains what is waiting before it ends, so quitting never drops the last save.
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
        }
        AssignWithRoom(waiting->Bytes, bytes);
        AssignWithRoom(waiting->Name, name);
    }
    _work.notify_one();
}

void DurableWriter::WaitUntilDurable() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _waiting.empty() && !_writing; });
}

void DurableWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _work.wait(lock, [this] { return !_waiting.empty() || _stopping; });
        if (_waiting.empty()) return;
        Request request = std::move(_waiting.front());
        _waiting.erase(_waiting.begin());
        _writing = true;
        lock.unlock();
        try {
            Files::ReplaceAtomically(request.Path, request.Bytes, _scratch);
            ++_written;
        } catch (const std::exception& error) {
            ++_failures;
            Log::Error("Can't save \"" + request.Name + "\": " + error.what());
        }
        lock.lock();
        _spare.push_back(std::move(request));
        _writing = false;
        if (_waiting.empty()) _idle.notify_all();
    }
}

}  // namespace Engine
