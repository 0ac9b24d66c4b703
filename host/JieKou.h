// The bridge to the host activity that shows full-screen advertisements.
#pragma once

class JieKou {
public:
    static JieKou* getIntener();  // The one bridge, created on first use
    void LoadQuanPingGG();        // Ask the host to load a full-screen advertisement
    void ShowQuanPingGG();        // Ask the host to show it

private:
    JieKou() = default;
    void call(const char* method);
};
