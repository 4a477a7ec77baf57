/****************************************************************************
** Meta object code from reading C++ file 'TDocMimeData.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../../platform/ambrel/TDocMimeData.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TDocMimeData.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TDocMimeData_t {
    QByteArrayData data[1];
    char stringdata0[13];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TDocMimeData_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TDocMimeData_t qt_meta_stringdata_TDocMimeData = {
    {
QT_MOC_LITERAL(0, 0, 12) // "TDocMimeData"

    },
    "TDocMimeData"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TDocMimeData[] = {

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

void TDocMimeData::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TDocMimeData::staticMetaObject = { {
    QMetaObject::SuperData::link<TMimeData::staticMetaObject>(),
    qt_meta_stringdata_TDocMimeData.data,
    qt_meta_data_TDocMimeData,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TDocMimeData::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TDocMimeData::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TDocMimeData.stringdata0))
        return static_cast<void*>(this);
    return TMimeData::qt_metacast(_clname);
}

int TDocMimeData::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TMimeData::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_TDocViewMimeData_t {
    QByteArrayData data[1];
    char stringdata0[17];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TDocViewMimeData_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TDocViewMimeData_t qt_meta_stringdata_TDocViewMimeData = {
    {
QT_MOC_LITERAL(0, 0, 16) // "TDocViewMimeData"

    },
    "TDocViewMimeData"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TDocViewMimeData[] = {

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

void TDocViewMimeData::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TDocViewMimeData::staticMetaObject = { {
    QMetaObject::SuperData::link<TDocMimeData::staticMetaObject>(),
    qt_meta_stringdata_TDocViewMimeData.data,
    qt_meta_data_TDocViewMimeData,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TDocViewMimeData::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TDocViewMimeData::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TDocViewMimeData.stringdata0))
        return static_cast<void*>(this);
    return TDocMimeData::qt_metacast(_clname);
}

int TDocViewMimeData::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TDocMimeData::qt_metacall(_c, _id, _a);
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
