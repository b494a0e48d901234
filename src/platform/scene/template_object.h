// A template object: a named builder that makes a fresh object tree each time it is copied.
// Copying runs the builder under the given parent; creation steps run once the tree is complete.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sl {

class GameObject;

class Template {
  public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder)
        : name_(&KeepName(std::move(name))),
          builder_(std::make_shared<Builder>(std::move(builder))) {}

    explicit operator bool() const { return builder_ != nullptr; }
    const std::string& name() const { return name_ ? *name_ : None(); }
    void Build(GameObject& root) const { (*builder_)(root); }

    // The one kept copy of `name`, there for the rest of the process: a copy's root takes its
    // template's name by address, so a name too long to sit inside a string costs no
    // allocation per copy. Templates and tags (GameObject::SetTag) are few and named in code, so
    // the table stays small.
    static const std::string& KeepName(std::string name);

  private:
    static const std::string& None();

    const std::string* name_ = nullptr;
    std::shared_ptr<Builder> builder_;
};

// A name kept for the process (Template::KeepName), held by its address: a copy is a pointer's,
// for settings copied into something made per frame, and it reads as the string. Setting one
// keeps the new name first.
class KeptName {
  public:
    KeptName(const char* name) : name_(&Template::KeepName(name)) {}
    KeptName(std::string name) : name_(&Template::KeepName(std::move(name))) {}

    const std::string& str() const { return *name_; }
    operator const std::string&() const { return *name_; }
    // One kept string per text, so the addresses tell names apart.
    bool operator==(const KeptName& other) const { return name_ == other.name_; }
    bool operator==(const std::string& text) const { return *name_ == text; }
    bool operator==(const char* text) const { return *name_ == text; }

  private:
    const std::string* name_;
};

}  // namespace sl
