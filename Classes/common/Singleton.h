// One lazily created instance per type, reached through a static pointer, deleted at exit.
#pragma once

template <typename T>
class Singleton {
public:
    static T* getInstance()
    {
        if (!_instance) {
            _instance = new T();
            static Deleter deleter;
            (void)deleter;
        }
        return _instance;
    }
    // Tests start from a fresh instance.
    static void destroyInstance()
    {
        delete _instance;
        _instance = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

    static T* _instance;

private:
    struct Deleter {
        ~Deleter() { Singleton<T>::destroyInstance(); }
    };
};

template <typename T>
T* Singleton<T>::_instance = nullptr;
