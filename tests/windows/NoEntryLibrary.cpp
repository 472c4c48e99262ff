// A DLL that loads but exports neither VSTPluginMain nor main.
extern "C" __declspec(dllexport) int notAnEntryPoint() { return 0; }
