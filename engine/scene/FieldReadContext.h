#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class GameObject;
class Resources;

// What a field reader knows while it reads one template, scene or asset file: the file and
// the place in it (for error messages), the objects of the file by id, and the references
// that can only be resolved once the whole file is read.
class FieldReadContext {
public:
    // `resources` may be null: references to other files are then refused.
    FieldReadContext(Resources* resources, std::string file, bool allowObjectReferences);

    const std::string& File() const { return _file; }
    Resources* GetResources() const { return _resources; }
    bool AllowsObjectReferences() const { return _allowObjectReferences; }

    // Throws Engine::Exception "<file>: <place>: <message>".
    [[noreturn]] void Fail(const std::string& message) const;
    // Where the reader is, such as "object 'Hero' > component Pellmar.Unit > field 'Speed'".
    std::string Where() const;

    // Names the place being read for as long as it lives.
    class Scope {
    public:
        Scope(FieldReadContext& context, std::string segment) : _context(context) {
            _context._where.push_back(std::move(segment));
        }
        ~Scope() { _context._where.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReadContext& _context;
    };

    // Fails on an id used twice in the file.
    void DefineId(const std::string& id, GameObject& object);
    GameObject* FindId(const std::string& id) const;

    // Runs `fix` once the whole file is read, with the place it was deferred from.
    void Defer(std::function<void(FieldReadContext&)> fix);
    void RunDeferred();

private:
    struct Deferred {
        std::vector<std::string> Where;
        std::function<void(FieldReadContext&)> Fix;
    };

    Resources* _resources;
    std::string _file;
    bool _allowObjectReferences;
    std::vector<std::string> _where;
    std::unordered_map<std::string, GameObject*> _ids;
    std::vector<Deferred> _deferred;
};

}  // namespace Engine
