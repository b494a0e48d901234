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
        : name_(std::move(name)), builder_(std::make_shared<Builder>(std::move(builder))) {}

    explicit operator bool() const { return builder_ != nullptr; }
    const std::string& name() const { return name_; }
    void Build(GameObject& root) const { (*builder_)(root); }

  private:
    std::string name_;
    std::shared_ptr<Builder> builder_;
};

}  // namespace sl
