// The management instrumentation service through COM: a locator, the connection to
// root\cimv2 with the caller's identity, one WQL query read forward only.
#include "core/platform/WmiQuery.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <cstdio>

namespace k7t::wmi {

namespace {

// One COM interface, released when it goes.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com()
    {
        if (p_) p_->Release();
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** out() { return &p_; }
    void** outVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// COM on this thread for the length of one query. A thread that has COM in another
// apartment already keeps it as it is; the GUI thread has it single-threaded.
class ComThread {
public:
    ComThread() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;
    ~ComThread()
    {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr_;
};

// A BSTR made from a text, freed when it goes.
class Bstr {
public:
    explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(b_); }
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

// A VARIANT, cleared when it goes.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&v_); }
    VARIANT* out() { return &v_; }
    const VARIANT& value() const { return v_; }

private:
    VARIANT v_;
};

Answer failure(const char* step, HRESULT hr)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", step, static_cast<unsigned long>(hr));
    return {{}, text};
}

std::wstring text(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// A property's values: none when it is null, one text, or each text of an array.
std::vector<std::wstring> values(const VARIANT& v)
{
    std::vector<std::wstring> result;
    if (v.vt == VT_BSTR) {
        result.push_back(text(v.bstrVal));
    } else if (v.vt == (VT_ARRAY | VT_BSTR) && v.parray && SafeArrayGetDim(v.parray) == 1) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            BSTR element = nullptr;
            if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &element))) {
                result.push_back(text(element));
                SysFreeString(element);
            }
        }
    }
    return result;
}

} // namespace

bool available() { return true; }

Answer query(const std::wstring& wql, const std::wstring& property)
{
    ComThread com; // declared first: COM stays until every interface below is released
    if (!com.usable()) return {{}, "CoInitializeEx failed"};

    Com<IWbemLocator> locator;
    HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.outVoid());
    if (FAILED(hr)) return failure("CoCreateInstance(WbemLocator)", hr);

    Com<IWbemServices> services;
    hr = locator->ConnectServer(Bstr(L"ROOT\\CIMV2"), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.out());
    if (FAILED(hr)) return failure("IWbemLocator::ConnectServer", hr);
    hr = CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) return failure("CoSetProxyBlanket", hr);

    Com<IEnumWbemClassObject> instances;
    hr = services->ExecQuery(Bstr(L"WQL"), Bstr(wql), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                             instances.out());
    if (FAILED(hr)) return failure("IWbemServices::ExecQuery", hr);

    Answer answer;
    for (;;) {
        Com<IWbemClassObject> instance;
        ULONG returned = 0;
        hr = instances->Next(static_cast<long>(WBEM_INFINITE), 1, instance.out(), &returned);
        if (FAILED(hr)) return failure("IEnumWbemClassObject::Next", hr); // a query the service refuses ends here
        if (returned == 0) break;
        Variant value;
        hr = instance->Get(property.c_str(), 0, value.out(), nullptr, nullptr);
        if (FAILED(hr)) return failure("IWbemClassObject::Get", hr);
        answer.rows.push_back(values(value.value()));
    }
    return answer;
}

} // namespace k7t::wmi
