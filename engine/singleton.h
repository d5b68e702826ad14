#pragma once

// The one instance of T, created on first use and destroyed at process exit
// in the reverse order of creation. C++ makes the first creation thread-safe.
template <typename T>
class Singleton {
public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }
};
