#pragma once
// A small dataset of entries shared by the dataset tests.

#include "framework/data/TnClientDataSet.h"

#include <string>
#include <vector>

namespace fw::teste {

struct Lancamento {
    int codigo;
    const char* nome; // nullptr: null
    int conta;
    const char* valor; // nullptr: null
    const char* data;  // nullptr: null
};

// CODIGO Integer, NOME String(40), CONTA Integer, VALOR FMTBcd(18,2), DATA Date.
inline void CriarLancamentos(TnClientDataSet& ds) {
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("NOME", TipoCampo::String, 40);
    ds.AddField("CONTA", TipoCampo::Integer);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    ds.AddField("DATA", TipoCampo::Date);
    ds.CreateDataSet();
}

inline Variant OuNulo(const char* v) {
    return v ? Variant(v) : Variant();
}

inline void Acrescentar(TnClientDataSet& ds, const Lancamento& l) {
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(l.codigo);
    ds.FieldByName("NOME").SetValue(OuNulo(l.nome));
    ds.FieldByName("CONTA").SetValue(l.conta);
    ds.FieldByName("VALOR").SetValue(OuNulo(l.valor));
    ds.FieldByName("DATA").SetValue(OuNulo(l.data));
    ds.Post();
}

// The rows as loaded: in the base, nothing in the change log.
inline void Preencher(TnClientDataSet& ds, const std::vector<Lancamento>& linhas) {
    for (const auto& l : linhas)
        Acrescentar(ds, l);
    ds.MergeChangeLog();
    ds.First();
}

inline std::vector<Lancamento> LancamentosPadrao() {
    return {
        {1, "Aluguel", 30, "1500.00", "2024-01-05"},     {2, "energia", 20, "320.10", "2024-01-10"},
        {3, "Água", 20, "95.35", "2024-01-10"},          {4, "Internet", 10, "129.90", "2024-02-01"},
        {5, "aluguel sala", 30, "800.00", "2024-02-05"},
    };
}

// The CODIGO of each visible row, in the view's order; the cursor ends at Eof.
inline std::vector<int> Codigos(TnClientDataSet& ds) {
    std::vector<int> codigos;
    for (ds.First(); !ds.Eof(); ds.Next())
        codigos.push_back(ds.FieldByName("CODIGO").AsInteger());
    return codigos;
}

} // namespace fw::teste
