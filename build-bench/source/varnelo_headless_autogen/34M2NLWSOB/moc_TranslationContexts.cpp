/****************************************************************************
** Meta object code from reading C++ file 'TranslationContexts.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/documents/base/TranslationContexts.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TranslationContexts.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

// Gives five QObject subclasses (Audio, AudioMontage, Cd, Podcast and General) the run-time
// identity that Qt needs for class names, casts by name and tr() contexts. The five blocks have
// the same shape: a name table and an integer table feed a staticMetaObject, which metaObject()
// hands out. None of the classes declares signals, slots or properties, so the call dispatchers
// have nothing to run and pass ids on. The blocks share no state, and their tables are constant
// data ready before any object exists.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_Audio_t {
    // One header for the one string, the class name. The headers must come first, because the
    // literal macro measures its offsets from the start of this struct.
    QByteArrayData data[1];
    // Five letters of "Audio" plus the terminating NUL that strcmp in qt_metacast relies on.
    char stringdata0[6];
};
// A QByteArrayData finds its characters by an offset from its own address, not by a pointer. The
// macro therefore takes the position of the text in the struct and subtracts the idx headers that
// precede this one, which keeps the table a compile-time constant.
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_Audio_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_Audio_t qt_meta_stringdata_Audio = {
    {
QT_MOC_LITERAL(0, 0, 5) // "Audio"

    },
    "Audio"
};
#undef QT_MOC_LITERAL

// The first 14 integers form the fixed header, in which pairs are a count and a start index. With
// all counts zero, the end marker follows directly at index 14.
static const uint qt_meta_data_Audio[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

// The signature is fixed by the function pointer stored in staticMetaObject. With no methods to
// dispatch, the casts to void only silence unused-parameter warnings.
void Audio::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

// Ties the tables together and links to QObject's meta object, so lookups that fail here continue
// in the parent. The last two entries are null because there are no related meta objects and no
// extra data.
QT_INIT_METAOBJECT const QMetaObject Audio::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_Audio.data,
    qt_meta_data_Audio,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *Audio::metaObject() const
{
    // A dynamic meta object, such as one installed by QML, takes precedence over the static one;
    // without one, the shared static table is returned.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *Audio::qt_metacast(const char *_clname)
{
    // strcmp may not be given a null pointer, so this test has to come first.
    if (!_clname) return nullptr;
    // The whole name must match, including case: "Audio" matches, while "audio" and "AudioMontage"
    // go on to the base class.
    if (!strcmp(_clname, qt_meta_stringdata_Audio.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int Audio::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject takes its own ids first. As this class adds none, the remainder is returned without
    // subtracting anything.
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_AudioMontage_t {
    QByteArrayData data[1];
    char stringdata0[13];
};
// The macro is defined anew for each class because offsetof names that class's own struct; the
// #undef after the previous table makes this possible.
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_AudioMontage_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_AudioMontage_t qt_meta_stringdata_AudioMontage = {
    {
QT_MOC_LITERAL(0, 0, 12) // "AudioMontage"

    },
    "AudioMontage"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_AudioMontage[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

void AudioMontage::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

// The parent is QObject, not Audio, despite the shared name prefix. An AudioMontage therefore does
// not pass as an Audio in a cast by name.
QT_INIT_METAOBJECT const QMetaObject AudioMontage::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_AudioMontage.data,
    qt_meta_data_AudioMontage,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *AudioMontage::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *AudioMontage::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_AudioMontage.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int AudioMontage::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_Cd_t {
    QByteArrayData data[1];
    // Two letters and the NUL; the length given to the literal macro is 2, as it leaves out the
    // terminator.
    char stringdata0[3];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_Cd_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_Cd_t qt_meta_stringdata_Cd = {
    {
QT_MOC_LITERAL(0, 0, 2) // "Cd"

    },
    "Cd"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_Cd[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

void Cd::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject Cd::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_Cd.data,
    qt_meta_data_Cd,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *Cd::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Returns this object for "Cd" and otherwise lets QObject decide, which ends in null for a name
// that neither of them knows.
void *Cd::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_Cd.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int Cd::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_Podcast_t {
    QByteArrayData data[1];
    char stringdata0[8];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_Podcast_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_Podcast_t qt_meta_stringdata_Podcast = {
    {
QT_MOC_LITERAL(0, 0, 7) // "Podcast"

    },
    "Podcast"
};
#undef QT_MOC_LITERAL

// The classname entry is an index into the string headers, not a character offset; 0 selects
// "Podcast".
static const uint qt_meta_data_Podcast[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

void Podcast::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject Podcast::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_Podcast.data,
    qt_meta_data_Podcast,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *Podcast::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *Podcast::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_Podcast.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

// A negative result means that QObject has handled the call; any other value is an id still
// unclaimed, for a subclass to interpret.
int Podcast::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_General_t {
    QByteArrayData data[1];
    char stringdata0[8];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_General_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_General_t qt_meta_stringdata_General = {
    {
QT_MOC_LITERAL(0, 0, 7) // "General"

    },
    "General"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_General[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

void General::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

// Code that needs only the type, such as tr(), reads this object directly, with no instance of
// General.
QT_INIT_METAOBJECT const QMetaObject General::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_General.data,
    qt_meta_data_General,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *General::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *General::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_General.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int General::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
// Restores the warning settings saved at the top, so the muted deprecation warnings affect just
// these generated definitions.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
