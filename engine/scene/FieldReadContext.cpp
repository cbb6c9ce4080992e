/*
 * Tracks the place, ids and postponed work while one file is read. Scope objects push and pop the
 * path segments that Fail puts in its exception text. A reference may name an object that comes
 * later in the file, so its reader postpones FindId through Defer, and RunDeferred must follow the
 * last DefineId.
 */
#include "engine/scene/FieldReadContext.h"

#include "engine/core/Exception.h"

namespace Engine {

FieldReadContext::FieldReadContext(Resources* resources, std::string file, bool allowObjectReferences)
    : _resources(resources), _file(std::move(file)), _allowObjectReferences(allowObjectReferences) {}

std::string FieldReadContext::Where() const {
    std::string where;
    for (const auto& segment : _where) {
        if (!where.empty()) where += " > ";
        where += segment;
    }
    return where;
}

void FieldReadContext::Fail(const std::string& message) const {
    const std::string where = Where();
    throw Exception(_file + ": " + (where.empty() ? std::string() : where + ": ") + message);
}

void FieldReadContext::DefineId(const std::string& id, GameObject& object) {
    if (!_ids.emplace(id, &object).second) Fail("the id '" + id + "' is used twice in this file");
}

GameObject* FieldReadContext::FindId(const std::string& id) const {
    auto found = _ids.find(id);
    return found == _ids.end() ? nullptr : found->second;
}

void FieldReadContext::Defer(std::function<void(FieldReadContext&)> fix) {
    _deferred.push_back({_where, std::move(fix)});
}

void FieldReadContext::RunDeferred() {
    const std::vector<std::string> saved = _where;
    // Setting the saved place makes a failing fix name its own field. A fix must not call Defer,
    // since growing _deferred would invalidate this loop.
    for (auto& deferred : _deferred) {
        _where = deferred.Where;
        deferred.Fix(*this);
    }
    _where = saved;
    _deferred.clear();
}

}  // namespace Engine
