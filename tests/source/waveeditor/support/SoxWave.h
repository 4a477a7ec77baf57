// Sound files made by sox and documents opened on them, numpy as the judge of what we compute from
// them, for the waveform tests. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include "support/RunTool.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A python3 script run with numpy (the system's interpreter, where the Debian package installs it);
// its standard output.
inline QByteArray RunPython(QString const& script)
{
  QString const python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
  TToolRun const tool = RunTool(python, {"-c", script});
  EXPECT_TRUE(tool.Ok());
  QByteArray const& out = tool.out;
  return out;
}

// The float16 of numpy with ties rounded away from zero, as our half conversion rounds them; the
// Python helper "h16(a)" maps a float32 array to its half values as float32.
inline QString PythonHalfHelper()
{
  return QStringLiteral(
      "import numpy as np\n"
      "def h16(a):\n"
      "  a=np.asarray(a,dtype=np.float32)\n"
      "  h=a.astype(np.float16)\n"
      "  b=h.astype(np.float32)\n"
      "  o=np.nextafter(h,np.where(a<0,np.float16(-np.inf),np.float16(np.inf)).astype(np.float16))\n"
      "  ob=o.astype(np.float32)\n"
      "  tie=(np.abs(a-b)==np.abs(ob-a))&(np.abs(ob)>np.abs(b))\n"
      "  return np.clip(np.where(tie,ob,b),-65504,65504).astype(np.float32)\n");
}

// Opens a document on the file, as the user does.
inline std::unique_ptr<TWave> OpenDocument(QString const& path)
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
  if (!file)
    return nullptr;
  return std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
}

template<class F> bool RunMessagesUntil(F condition)
{
  for (int i = 0; i < 6000 && !condition(); ++i)
  {
    g_mainThreadVitalMessageManager.ExecuteAll();
    QThread::msleep(10);
  }
  g_mainThreadVitalMessageManager.ExecuteAll();
  return condition();
}
