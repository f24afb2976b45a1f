/*
 * profile.cpp -- PrfQueryProfileData and PrfWriteProfileData on the user
 * profile's text file.
 *
 * Every call reads the file afresh, so changes made by other processes or
 * by hand are seen at once.
 */
#include "os2prf.h"

#include "pm/profile/profile_store.h"

#include <algorithm>
#include <cstring>

namespace {

/* The application of a name, or nullptr. */
prf::App *find_app(prf::Profile &profile, const char *name)
{
    // The match is exact, case included, and the first of several applications with the same name
    // wins.
    auto it = std::find_if(profile.begin(), profile.end(), [name](const prf::App &a) { return a.name == name; });
    return it == profile.end() ? nullptr : &*it;
}

/* The entry of a key, or nullptr. */
prf::Entry *find_entry(prf::App &app, const char *key)
{
    auto it = std::find_if(app.entries.begin(), app.entries.end(),
                           [key](const prf::Entry &e) { return e.key == key; });
    return it == app.entries.end() ? nullptr : &*it;
}

}  // namespace

extern "C" BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength)
{
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pBuffer || !pulBufferLength)
        return FALSE;
    std::string path = prf::profile_path();
    prf::Profile profile;
    if (path.empty() || !prf::load(path, profile))
        return FALSE;
    prf::App *app = find_app(profile, pszApp);
    prf::Entry *entry = app ? find_entry(*app, pszKey) : nullptr;
    // A value longer than the buffer is refused whole: 5 bytes into a length of 4 copies nothing
    // and leaves the length as it was.
    if (!entry || entry->value.size() > *pulBufferLength)
        return FALSE;
    // No terminating NUL is added; the caller learns the size from the length written back.
    std::memcpy(pBuffer, entry->value.data(), entry->value.size());
    *pulBufferLength = static_cast<ULONG>(entry->value.size());
    return TRUE;
}

extern "C" BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const VOID *pBuffer,
                                    ULONG ulBufferLength)
{
    if (hini != HINI_USERPROFILE || !pszApp)
        return FALSE;
    std::string path = prf::profile_path();
    prf::Profile profile;
    // A failed load must end the call, because saving would replace the unread file with this one
    // entry.
    if (path.empty() || !prf::load(path, profile))
        return FALSE;
    prf::App *app = find_app(profile, pszApp);
    // A null key removes the whole application, and a null buffer with a key removes just that
    // key. Removing from an application that does not exist succeeds without writing the file.
    if (!pszKey || !pBuffer) {
        if (!app)
            return TRUE;
        if (!pszKey)
            profile.erase(profile.begin() + (app - profile.data()));
        else
            std::erase_if(app->entries, [pszKey](const prf::Entry &e) { return e.key == pszKey; });
        return prf::save(path, profile) ? TRUE : FALSE;
    }
    if (!app) {
        profile.push_back({pszApp, {}});
        // The pointer is taken after push_back, which may move the elements of the vector.
        app = &profile.back();
    }
    // The length decides what is stored, so NUL bytes inside the data are kept.
    std::string value(static_cast<const char *>(pBuffer), ulBufferLength);
    if (prf::Entry *entry = find_entry(*app, pszKey))
        entry->value = std::move(value);
    else
        app->entries.push_back({pszKey, std::move(value)});
    return prf::save(path, profile) ? TRUE : FALSE;
}
