#pragma once
// A ring of two to four items around a centre: one item large in the centre, the others at the
// sides (and, with four, small behind the centre). A step moves every container to its next
// place by the ring's layout table; two items do not wrap and wiggle ("jammed") instead.
// Containers may carry screen objects (moved and scaled, instantly or by tweens on the anchors'
// world positions) or none (the model alone, as tests use it).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/scene/Node.hpp"

namespace _3rd_party::Quenbrol::Scripts::CircularScrollComponent {

enum class PositionType : int32_t { Right = 0, Center = 1, Left = 2, Back = 3 };
enum class ScaleTarget : int32_t { Small = 0, Medium = 1, Big = 2 };
enum class SwipeDirection : int32_t { Right = 0, Left = 1 };

class IHangeable {
public:
    virtual ~IHangeable() = default;
    virtual Platform::Scene::Node* GetTransform() = 0;
    virtual void DoSwipeRightAnimation() = 0;
    virtual void DoSwipeLeftAnimation() = 0;
    virtual void DoOnCenterAnimation() = 0;
    virtual void DoOutOfCenterAnimation() = 0;
    virtual void DoRestingIdlePose() = 0;
    virtual void DoActiveIdlePose() = 0;
};

struct Config {
    Platform::Scene::NodeRef viewport;
    Platform::Scene::NodeRef rightPosition, leftPosition, centerPosition;
    float swipeDuration = 0.5f;
    float smallScale = 0.4f, mediumScale = 1, largeScale = 1.8f;
    int32_t itemCount = 0;
    float ScaleOf(ScaleTarget target) const;
    Platform::Scene::Node* AnchorOf(PositionType position) const;
};

struct DirectionDictionaryDataHolder {
    PositionType Direction;
    ScaleTarget ScaleDirection;
    int32_t TargetIndex;
    PositionType DirectionClockwise;
    ScaleTarget ScaleDirectionClockwise;
    int32_t TargetIndexClockwise;
};

// One ring's layout table (two, three or four items).
class NextItemGetter {
public:
    explicit NextItemGetter(std::map<PositionType, DirectionDictionaryDataHolder> rows)
        : _rows(std::move(rows)) {}
    // `itemCount` 1 is an ArgumentOutOfRange ("Need more than 1 objects"); 2 and 3 have their
    // own tables; any other count the four-item table.
    static NextItemGetter ForItemCount(int32_t itemCount);
    PositionType GetNextPosition(PositionType from, bool isClockwise) const;
    ScaleTarget GetNextScale(PositionType from, bool isClockwise) const;
    int32_t GetNextIndex(PositionType from, bool isClockwise) const;

private:
    const DirectionDictionaryDataHolder& Row(PositionType from) const;
    std::map<PositionType, DirectionDictionaryDataHolder> _rows;
};

struct Container {
    int32_t _index = 0;
    PositionType _currentPosition = PositionType::Center;
    IHangeable* _content = nullptr;
    Platform::Scene::NodeRef node;
};

// Places of a fresh ring: (position, scale, drawing index) for item 0, 1, ...
struct StartPlace {
    PositionType position;
    ScaleTarget scale;
    int32_t index;
};
std::vector<StartPlace> StartLayout(int32_t itemCount);

class ContainerHandler {
public:
    // Builds one container per item (at most four) in the created layout. With a viewport and
    // anchors in `config`, each container is a screen object carrying its item's transform.
    ContainerHandler(const Config& config, const std::vector<IHangeable*>& items);
    void Rotate(SwipeDirection direction, bool isInstant);
    void SetCenterIndexIdle();
    // The position in the list of the container at the centre; -1 when none.
    int32_t GetCenterIndex() const;
    const std::vector<Container>& Containers() const { return _containers; }
    // Raised when two items refuse a step (the jammed wiggle).
    Platform::Core::Event<SwipeDirection> Jammed;

private:
    void MoveContainer(Container& container, SwipeDirection direction, bool isInstant);
    const Config& _config;
    NextItemGetter _table;
    std::vector<Container> _containers;
};

// The facade: initialise with the items, step left or right, centre an item at once.
class CircularScroll {
public:
    Config config;
    Platform::Core::Event<int32_t> ItemCentered;

    void Initialize(std::vector<IHangeable*> items);
    void SwipeRight() { Swipe(SwipeDirection::Right); }
    void SwipeLeft() { Swipe(SwipeDirection::Left); }
    // Centres item `centerIndex` (modulo the number of items) without animation. The ring turns
    // at most once round, so an index that no container can reach never hangs the app.
    void SwipeInstantly(int32_t centerIndex);
    int32_t GetCenterIndex() const;
    ContainerHandler* Handler() const { return _handler.get(); }
    // Clears the swiping flag (the wall-clock wait of an animated step has passed).
    void EndSwipe();
    bool IsSwiping() const { return _isSwiping; }

private:
    void Swipe(SwipeDirection direction);
    void UpdateCenterContainer();
    std::vector<IHangeable*> _items;
    std::unique_ptr<ContainerHandler> _handler;
    bool _isInitialized = false;
    bool _isSwiping = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace _3rd_party::Quenbrol::Scripts::CircularScrollComponent
