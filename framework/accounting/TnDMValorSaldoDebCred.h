#pragma once
// The debit/credit difference module: totals of the debits and credits of a company's journal entries and
// their difference, per day (and establishment), per user, per batch or per transaction, for the entry
// panels and the difference lists. Created by class name; company, establishment and period are set by the
// caller or taken from the session's globals. Sums are exact decimals.
//
// Kinds (SetTipoDefirenca): 0 the movement of every day of the period, 1 the days with a difference, 2 the
// same per user, 3 per batch, 4 the transactions with a difference (AbrirDiferencaTransacao).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDM.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fw {

class RowSet;

enum class TnTipoOperacao { Inclusao = 0, Alteracao = 1, Exclusao = 2 };

// One change of an entry as the entry screen saw it: the values after it (none for a deletion) and before
// it (none for an insertion). An account of 0 is a side the entry does not have.
struct TnDifLctoCtb {
    int CodigoEmpresa = 0;
    TnTipoOperacao Operacao = TnTipoOperacao::Inclusao;
    Data DataLctoCtb;
    Data DataLctoCtbOld;
    int CodigoEstab = 0;
    int CodigoEstabOld = 0;
    std::int64_t ContaCtbDeb = 0;
    std::int64_t ContaCtbDebOld = 0;
    std::int64_t ContaCtbCred = 0;
    std::int64_t ContaCtbCredOld = 0;
    Decimal ValorLctoCtb;
    Decimal ValorLctoCtbOld;
    std::string TipoLancamento;
    std::string TipoLancamentoOld;
};

class TnDMValorSaldoDebCred : public TnDM {
public:
    explicit TnDMValorSaldoDebCred(Sessao& sessao);

    // 0 to 4; ENError otherwise.
    void SetTipoDefirenca(int tipo);
    int GetTipoDefirenca() const { return tipo_; }
    // On: every opening and Refresh first takes company, establishment and period from the globals.
    void SetUsaAtualizacaoExternalVars(bool valor) { usaExternalVars_ = valor; }
    bool GetUsaAtualizacaoExternalVars() const { return usaExternalVars_; }
    // Takes gCodigoEmpresaAtiva, gCodigoEstabAtiva, gDATALCTOCTB_MAIORIGUAL and gDATALCTOCTB_MENORIGUAL;
    // with `manterInformados` a value already set (not 0) stays.
    void CarregarExternalVars(bool manterInformados);

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }
    // 0: every establishment together; otherwise only that one, and the rows say which.
    void SetCodigoEstab(int estab) { estab_ = estab; }
    int GetCodigoEstab() const { return estab_; }
    // The rows say their establishment: one was chosen, or the last day, user or batch list was of a company
    // that closes its debits and credits per establishment (CFGEMPRESACTB.CONTROLAFECHAM 2).
    bool GetPorEstab() const { return estab_ != 0 || fechamentoPorEstab_; }
    // A null date leaves that end of the period open.
    void SetDataInicial(Data data) { dataInicial_ = data; }
    Data GetDataInicial() const { return dataInicial_; }
    void SetDataFinal(Data data) { dataFinal_ = data; }
    Data GetDataFinal() const { return dataFinal_; }
    // On: the days with a difference (kind 1) come from the stored daily balances (SALDOCTB) less the
    // opening balances in them, plus the entries those balances leave out, instead of from every entry: the
    // same totals, read from about one row per account and day. The caller must not be inside an open bulk
    // write of the company, whose entries the stored balances only take at its end.
    void SetLerSaldosDiarios(bool valor) { lerSaldosDiarios_ = valor; }

    // The result of kinds 0 to 3 (component "nClientDataSet"): CODIGOEMPRESA, CODIGOESTAB, CODIGOUSUARIO,
    // CODIGOLOTECTB, DATASALDO, VALORDEB, VALORCRED, DIFERENCA; the columns a kind does not group by are
    // null and hidden.
    TnClientDataSet& CDS() { return cds_; }
    // The transactions with a difference (component "cdsDifTransacao"): CODIGOEMPRESA, TRANSCTB, DATASALDO
    // (the transaction's first day), VALORDEB, VALORCRED, DIFERENCA.
    TnClientDataSet& CDSDifTransacao() { return cdsTransacao_; }

    // Kinds 1 to 3 into CDS(): per establishment when the company closes per establishment.
    void AbrirDiferencaGlobal();
    void AbrirDiferencaUsuario();
    void AbrirDiferencaLote();
    // Kind 4 into CDSDifTransacao(), which it answers.
    TnClientDataSet& AbrirDiferencaTransacao();
    // Opens the current kind again.
    void Refresh() override;

    // A movement dataset of the caller's own, kept by this module for its whole life: CODIGOEMPRESA,
    // CODIGOESTAB (only when GetPorEstab()), DATASALDO, VALORDEB, VALORCRED, DIFERENCA; one row per day with
    // entries. CalcularDiferencas fills it and CalcularDiferencaRecord keeps it current.
    TnClientDataSet& CriarCDSMovimentacao();
    // Captions and display formats of the module's columns present in the dataset.
    static void ConfigurarFields(TnClientDataSet& ds);
    // Reads the movement of the period into every movement dataset and, for kind 0, into CDS().
    void CalcularDiferencas();
    // Absorbs one change into the movement datasets (and CDS() for kind 0): the old values leave their day,
    // the new ones join theirs; a day whose totals return to zero goes. Changes of another company, or
    // outside the period or the establishment, are left out.
    void CalcularDiferencaRecord(const TnDifLctoCtb& dif);

private:
    struct Linha;
    void Abrir(int tipo);
    void AntesDeAbrir();
    bool FechamentoPorEstab() const;
    void MostrarColunasGrupo();
    using GruposDias = std::map<std::tuple<std::int64_t, Data, int>, Linha>;
    std::vector<Variant> ParametrosDias() const;
    void Acumular(GruposDias& grupos, const RowSet& rs, const char* colunaGrupo, int sinal) const;
    static std::vector<Linha> Linhas(GruposDias grupos);
    std::vector<Linha> LerDias(const char* colunaGrupo) const;
    std::vector<Linha> LerDiasDosSaldos() const;
    void Preencher(TnClientDataSet& ds, const std::vector<Linha>& linhas, bool soDiferencas,
                   const char* colunaGrupo) const;
    void Absorver(TnClientDataSet& ds, Data data, int estab, const Decimal& debito,
                  const Decimal& credito) const;

    int tipo_ = 0;
    bool usaExternalVars_ = false;
    bool lerSaldosDiarios_ = false;
    int empresa_ = 0;
    int estab_ = 0;
    bool fechamentoPorEstab_ = false;
    Data dataInicial_;
    Data dataFinal_;
    bool transacaoAberta_ = false;
    TnClientDataSet cds_{"nClientDataSet"};
    TnClientDataSet cdsTransacao_{"cdsDifTransacao"};
    std::vector<std::unique_ptr<TnClientDataSet>> movimentos_;
};

} // namespace fw
