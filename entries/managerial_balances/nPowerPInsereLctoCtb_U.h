#pragma once
// The base of processes that insert journal entries one by one from their own logic: the subclass's
// ExecutarInterno calls InserirLcto once per entry (and ConfigurarRateio for an explicit cost-centre split).
// The whole body runs in one database transaction; each entry goes through the journal-entry module, the
// entries of the run are written together after the body and their explicit split after them, and the run
// commits only when nothing failed: otherwise nothing is kept and every failure is listed.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class TnPowerPInsereLctoCtb : public fw::TnDMPowerParam {
public:
    TnPowerPInsereLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao);
    ~TnPowerPInsereLctoCtb() override;

    // One entry. Each argument whose text is the alias of a parameter of the panel takes that parameter's
    // value. A null (or empty) argument is not given, except the date, which is required. An account that
    // is not a number is read as the account's nickname. A failure never leaves the call: its message is
    // collected and fails the run.
    void InserirLcto(const fw::Variant& CodigoEstab, const fw::Variant& CodigoLoteCtb,
                     const fw::Variant& NumeroDcto, const fw::Variant& DataLctoCtb,
                     const fw::Variant& CodigoOrigLctoCtb, const fw::Variant& CodigoHistCtb,
                     const fw::Variant& ComplHist, const fw::Variant& ContaCtbDeb,
                     const fw::Variant& ContaCtbCred, const fw::Variant& ValorLctoCtb);
    // Adds a cost centre to the explicit split, with its percentage of each side's value.
    void ConfigurarRateio(std::int64_t centro, const fw::Decimal& percentual);
    // True (the default): the entry module splits by the accounts' distributions; false: the explicit split.
    bool LancGerencialAuto() const { return lancGerencialAuto_; }
    void SetLancGerencialAuto(bool valor) { lancGerencialAuto_ = valor; }
    // The messages of the failed insertions of the run, CR LF between them.
    const std::string& ErrosColetados() const { return erros_; }

    std::string PegarVerificaSelecao() const override;

protected:
    // The body of a subclass.
    virtual void ExecutarInterno();
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    struct Argumentos;
    void Coletar(const std::string& mensagem);
    std::string Resolver(const fw::Variant& argumento);
    // Posts one entry into the module, and keeps its explicit split for after the write.
    void Inserir(const Argumentos& a);
    // Writes the entries posted in the run, then their split; a failure is collected.
    void Gravar();
    fw::TnDMClientDataSet& ModuloLcto();
    class TVornDMLctoGer& ModuloGer();

    fw::PtrDM lcto_;
    fw::PtrDM ger_;
    bool lancGerencialAuto_ = true;
    // (cost centre, fraction of the value).
    std::vector<std::pair<std::int64_t, fw::Decimal>> rateio_;
    std::string erros_;
    struct LinhaRateio {
        int empresa;
        std::int64_t chave;
        std::int64_t centro;
        int natureza;
        std::int64_t conta;
        fw::Data data;
        fw::Decimal valor;
    };
    std::vector<LinhaRateio> rateioPendente_;
};

} // namespace vorn
