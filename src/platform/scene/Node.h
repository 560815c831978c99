#pragma once
// A node of the scene graph: a transform (position, rotation as Euler angles or orientation,
// scale), what it carries (geometry, light, camera), drawing flags and children.
//
// Setting the Euler angles or the orientation sets the other from it; the local transform is
// translation · rotation · scale. Setters write values only and never allocate.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/SceneMath.h"

namespace skerryvale::scene {

class Node {
public:
    static std::shared_ptr<Node> make(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::shared_ptr<Geometry> geometry;
    std::shared_ptr<Light> light;
    std::shared_ptr<Camera> camera;
    bool hidden = false;
    float opacity = 1;
    int renderingOrder = 0;
    std::uint32_t categoryBitMask = 1;

    Vec3f position() const { return position_; }
    void setPosition(Vec3f p) { position_ = p; }
    Vec3f scale() const { return scale_; }
    void setScale(Vec3f s) { scale_ = s; }
    void setScale(float s) { scale_ = {s, s, s}; }
    Vec3f eulerAngles() const { return euler_; }
    void setEulerAngles(Vec3f e);
    Quat orientation() const { return orientation_; }
    void setOrientation(Quat q);

    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    // Adds a child at the end, taking it from its old parent first. Adding the node itself or
    // one of its ancestors does nothing: the graph stays a tree.
    void addChild(std::shared_ptr<Node> child);
    void removeFromParent();
    // Room for this many children, so that adding up to that many never allocates.
    void reserveChildren(std::size_t count) { children_.reserve(count); }

    Mat4 localTransform() const;
    Mat4 worldTransform() const;

    // A copy of this node and all descendants; geometries, lights and cameras are shared with
    // the original. The copy has no parent.
    std::shared_ptr<Node> clone() const;

    // This node and then every descendant, depth first, in child order.
    void visit(const std::function<void(Node&)>& f);
    std::size_t descendantCount() const;

private:
    Node() = default;

    Vec3f position_;
    Vec3f scale_{1, 1, 1};
    Vec3f euler_;
    Quat orientation_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
};

}  // namespace skerryvale::scene
