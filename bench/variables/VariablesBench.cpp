// Recomputing a variable set's 51 automatic values and filling the "Auto Variables" model with its
// 93 rows, against building a QHash of 93 QString pairs. The ratio of the two is the figure.
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QHash>

#include <benchmark/benchmark.h>

namespace
{
void BM_UpdateAndFillModel(benchmark::State& state)
{
  TTextVariableSet const source;
  TSamplePattern const pattern(EFormatInt24, 2, true, 48000);
  TContextualVariableSet set(1, source, nullptr, &pattern,
                             TFileName(QStringLiteral("/tmp/Album/Mix/master.wav")));
  TAutoVariablesModel model;
  for (auto _ : state)
  {
    set.Update();
    model.SetVariables(set.GetAutoVariables());
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_UpdateAndFillModel);

void BM_ReferenceHashOf93Pairs(benchmark::State& state)
{
  QList<TTextVariable> const catalogue = BuildAutoVariableCatalogue();
  for (auto _ : state)
  {
    QHash<QString, QString> hash;
    for (int i = 0; i < catalogue.size(); ++i)
      hash.insert(catalogue.at(i).m_code + QString::number(i), QString::number(i * 7919));
    benchmark::DoNotOptimize(hash.size());
  }
}
BENCHMARK(BM_ReferenceHashOf93Pairs);
} // namespace
