// Checked handles. Every scene object and component carries a life token;
// a Ref<T> holds the pointer and the token, and reads as none (nullptr) once
// the thing it points to is removed. Refs never own what they point to.
#pragma once

#include <cstdint>
#include <utility>

namespace wh {

struct LifeToken {
    bool alive = true;
    uint32_t refs = 1;  // the owner's reference plus one per Ref
};

// Base of everything a Ref can point to.
class Object {
  public:
    Object() : life_(new LifeToken) {}
    virtual ~Object() {
        life_->alive = false;
        Release(life_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    LifeToken* lifeToken() const { return life_; }

    static void Retain(LifeToken* t) {
        if (t) ++t->refs;
    }
    static void Release(LifeToken* t) {
        if (t && --t->refs == 0) delete t;
    }

  private:
    LifeToken* life_;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->lifeToken() : nullptr) {
        Object::Retain(life_);
    }
    template <typename U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Object::Retain(life_); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
        o.ptr_ = nullptr;
        o.life_ = nullptr;
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(ptr_, o.ptr_);
        std::swap(life_, o.life_);
        return *this;
    }
    ~Ref() { Object::Release(life_); }

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    LifeToken* life_ = nullptr;
};

}  // namespace wh
