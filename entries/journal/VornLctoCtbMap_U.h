#pragma once
// One journal entry (LCTOCTB row) as plain values: read from a dataset's current row and written back into
// the row being edited. Fields the dataset lacks are left at their empty value on reading and skipped on
// writing; calculated fields are read but never written.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

struct TnMapLctoCtb {
    std::int64_t CODIGOEMPRESA = 0;
    std::int64_t CHAVELCTOCTB = 0;
    std::optional<std::int64_t> CODIGOLCTOPROG;
    std::optional<std::int64_t> CODIGOESTAB;
    std::optional<std::int64_t> CODIGOLOTECTB;
    std::optional<fw::Data> DATALCTOCTB;
    std::string TIPOLANCAMENTO;
    std::string NUMERODCTO;
    std::string CODIGOORIGLCTOCTB;
    std::optional<std::int64_t> CONTACTBDEB;
    std::optional<std::int64_t> CONTACTBCRED;
    std::optional<std::int64_t> CODIGOHISTCTB;
    std::string COMPLHIST;
    std::optional<fw::Decimal> COTACAOMOEDA;
    std::optional<fw::Decimal> VALORLCTOMOEDA;
    std::optional<fw::Decimal> VALORLCTOCTB;
    std::string LCTOCONCILDEB;
    std::string LCTOCONCILCRED;
    std::optional<std::int64_t> CODIGOUSUARIO;
    std::optional<fw::DataHora> DATAHORALCTOCTB;
    std::string CHAVEORIGEM;
    // 0 none .. 10; 8 marks entries made by the accountant's assistant and is kept as it comes.
    std::optional<std::int64_t> ORIGEMDADO;
    std::optional<std::int64_t> TRANSCTB;
    std::optional<std::int64_t> CODIGOESTABORI;
    std::string DESCRCONTACTBDEB;
    std::string DESCRCONTACTBCRED;
    std::string HISTORICO;
    std::string DESCRHISTCTB;
    std::optional<std::int64_t> IDKAF;
    std::optional<std::int64_t> NATURLCTOCTB;
    std::string VALORCREDITO;
    std::string VALORDEBITO;

    // The dataset's current row (or the row being edited). A null text reads as empty.
    static TnMapLctoCtb Ler(const fw::TnClientDataSet& ds);
    // Into the row being edited, read-only fields too (the key is not typed but filled); an empty text and an
    // empty optional are written as null.
    void Gravar(fw::TnClientDataSet& ds) const;

    friend bool operator==(const TnMapLctoCtb&, const TnMapLctoCtb&) = default;
};

} // namespace vorn
