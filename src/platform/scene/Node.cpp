/*
 * Builds and edits a tree of nodes in which a parent owns its children through shared pointers and
 * a child points back with a plain pointer. addChild, removeFromParent and the destructor keep the
 * two directions in step. worldTransform climbs the back pointers, while clone, visit and
 * descendantCount recurse down through the children.
 */
#include "platform/scene/Node.h"

#include <algorithm>

namespace skerryvale::scene {

std::shared_ptr<Node> Node::make(std::string name) {
    std::shared_ptr<Node> node(new Node());
    node->name = std::move(name);
    return node;
}

Node::~Node() {
    // A child can outlive its parent when someone else holds a pointer to it; without this its
    // parent_ would dangle.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::setEulerAngles(Vec3f e) {
    euler_ = e;
    orientation_ = quatFromEuler(e);
}

void Node::setOrientation(Quat q) {
    orientation_ = q;
    euler_ = eulerFromQuat(q);
}

void Node::addChild(std::shared_ptr<Node> child) {
    if (!child) return;
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n == child.get()) return;
    }
    // Also covers a child already under this node: it is taken out and goes back in at the end.
    // The by-value argument keeps the child alive while its old parent lets go.
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void Node::removeFromParent() {
    Node* parent = parent_;
    if (parent == nullptr) return;
    parent_ = nullptr;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::shared_ptr<Node>& n) { return n.get() == this; });
    // The erased pointer may be the last owner of this node, so no member is touched after it.
    if (it != siblings.end()) siblings.erase(it);
}

Mat4 Node::localTransform() const {
    return Mat4::translation(position_) * Mat4::rotation(orientation_) * Mat4::scaling(scale_);
}

Mat4 Node::worldTransform() const {
    Mat4 m = localTransform();
    for (const Node* n = parent_; n != nullptr; n = n->parent_) m = n->localTransform() * m;
    return m;
}

std::shared_ptr<Node> Node::clone() const {
    std::shared_ptr<Node> copy = make(name);
    copy->geometry = geometry;
    copy->light = light;
    copy->camera = camera;
    copy->hidden = hidden;
    copy->opacity = opacity;
    copy->renderingOrder = renderingOrder;
    copy->categoryBitMask = categoryBitMask;
    copy->position_ = position_;
    copy->scale_ = scale_;
    copy->euler_ = euler_;
    copy->orientation_ = orientation_;
    copy->children_.reserve(children_.size());
    for (const auto& child : children_) copy->addChild(child->clone());
    return copy;
}

void Node::visit(const std::function<void(Node&)>& f) {
    f(*this);
    for (auto& child : children_) child->visit(f);
}

std::size_t Node::descendantCount() const {
    std::size_t n = 0;
    for (const auto& child : children_) n += 1 + child->descendantCount();
    return n;
}

}  // namespace skerryvale::scene
