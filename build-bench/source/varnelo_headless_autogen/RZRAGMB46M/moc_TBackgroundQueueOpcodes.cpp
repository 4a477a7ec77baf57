/****************************************************************************
** Meta object code from reading C++ file 'TBackgroundQueueOpcodes.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/render/TBackgroundQueueOpcodes.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TBackgroundQueueOpcodes.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TAudioQueueController_t {
    QByteArrayData data[1];
    char stringdata0[22];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TAudioQueueController_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TAudioQueueController_t qt_meta_stringdata_TAudioQueueController = {
    {
QT_MOC_LITERAL(0, 0, 21) // "TAudioQueueController"

    },
    "TAudioQueueController"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TAudioQueueController[] = {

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

void TAudioQueueController::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TAudioQueueController::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TAudioQueueController.data,
    qt_meta_data_TAudioQueueController,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TAudioQueueController::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TAudioQueueController::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TAudioQueueController.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TAbstractThreadController"))
        return static_cast< TAbstractThreadController*>(this);
    return QObject::qt_metacast(_clname);
}

int TAudioQueueController::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_TBackgroundQueueOpcodes_t {
    QByteArrayData data[1];
    char stringdata0[24];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TBackgroundQueueOpcodes_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TBackgroundQueueOpcodes_t qt_meta_stringdata_TBackgroundQueueOpcodes = {
    {
QT_MOC_LITERAL(0, 0, 23) // "TBackgroundQueueOpcodes"

    },
    "TBackgroundQueueOpcodes"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TBackgroundQueueOpcodes[] = {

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

void TBackgroundQueueOpcodes::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TBackgroundQueueOpcodes::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TBackgroundQueueOpcodes.data,
    qt_meta_data_TBackgroundQueueOpcodes,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TBackgroundQueueOpcodes::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TBackgroundQueueOpcodes::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TBackgroundQueueOpcodes.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TRefOpcodes"))
        return static_cast< TRefOpcodes*>(this);
    return QObject::qt_metacast(_clname);
}

int TBackgroundQueueOpcodes::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
