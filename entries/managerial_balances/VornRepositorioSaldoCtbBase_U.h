#pragma once
// The common ground of balance queries: turns a TnParansSaldoCtb into SQL, runs it and hands back datasets
// of debit and credit sums per account (the caller owns them), and builds the chart cursor of the accounts
// to report. The concrete repositories (national currency, another currency, the functional currency)
// write the SQL; the choice of source, the origin reduction, the filters and the chart are here. Nothing
// is ever written to the database.
//
// Previous balance: CONTACTB, [CODIGOESTAB with RelacionarFilial], VALORDEB, VALORCRED.
// Period movement: CONTACTB, [CODIGOESTAB], DATASALDO, VALORDEB, VALORCRED (one row per day).

#include "entries/managerial_balances/ParansSaldoCtb.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class TnClientDataSet;
} // namespace fw

namespace vorn {

class TVornRepositorioSaldoCtbBase {
public:
    // The connection is not owned.
    explicit TVornRepositorioSaldoCtbBase(fw::Conexao& con) : con_(con) {}
    virtual ~TVornRepositorioSaldoCtbBase() = default;
    TVornRepositorioSaldoCtbBase(const TVornRepositorioSaldoCtbBase&) = delete;
    TVornRepositorioSaldoCtbBase& operator=(const TVornRepositorioSaldoCtbBase&) = delete;

    // Movement before DataInicial; with a history filter from the per-history balances and the entries,
    // otherwise from the stored balances; reduced by the origin filter when it is to be honoured.
    virtual std::unique_ptr<fw::TnClientDataSet> CriarMovSaldoCtbAnterior(const TnParansSaldoCtb& p);
    // Movement from DataInicial to DataFinal, one row per account [and establishment] and day.
    virtual std::unique_ptr<fw::TnClientDataSet> CriarMovSaldoCtbAtual(const TnParansSaldoCtb& p);

    // The accounts to report (CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, TIPOCONTACALC, TIPOCOTACAO,
    // APELIDOCONTA), indexed on CONTACTB; sets p.PossuiContaCalculada. An error is raised again as a plain
    // ENError with the chart-structure text and the original message.
    std::unique_ptr<fw::TnClientDataSet> CriarPlanoEspec(TnParansSaldoCtb& p);

    // The first day of its month.
    static bool CompetenciaEhDiaPrimeiro(fw::Data data) { return data.Dia() == 1; }

    // ---- Filter builders: " and ..." or empty ----
    static std::string GetFiltroTipoLancamento(const TnParansSaldoCtb& p, const std::string& prefixo);
    static std::string GetFiltroEstabInclusion(const TnParansSaldoCtb& p, const std::string& prefixo);
    static std::string GetFiltroContaCtbInclusion(const TnParansSaldoCtb& p, const std::string& coluna);
    static std::string GetFiltroHistoricoInclusion(const TnParansSaldoCtb& p, const std::string& prefixo);
    static std::string GetFiltroDataImplSaldoCtb(const TnParansSaldoCtb& p, const std::string& coluna);
    // The entries of the listed origins inside the filter window; empty when no origin is listed.
    static std::string GetFiltroOrigemLctoCtb(const TnParansSaldoCtb& p, const std::string& prefixo);
    // Stored-balance rows that have an entry against a cash account on the chosen side that day.
    static std::string GetFiltroContaContraPartida(const TnParansSaldoCtb& p, const std::string& colunaConta,
                                                   const std::string& colunaData, TnTipoFiltroData tipo);
    // The join of an entry leg (alias L) with the cash account of its counterpart.
    static std::string GetJoinContraPartida(const TnParansSaldoCtb& p, const std::string& colunaConta);

    // Whether the origin filter applies to this query: asked for and naming at least one origin.
    static bool AplicarFiltroOrigem(const TnParansSaldoCtb& p);
    // The user's active filter stands in for an empty explicit list.
    static bool UsaFiltroLctoCtbUsuario(const TnParansSaldoCtb& p);
    // The origin codes of the filter in force.
    static std::vector<std::string> GetOrigensFiltro(const TnParansSaldoCtb& p);
    // " and <coluna> ..." within the filter's window: the run's period for an explicit list, the user
    // filter's own dates otherwise.
    static std::string GetJanelaFiltroOrigem(const TnParansSaldoCtb& p, const std::string& coluna);

    // Literals of the statement text.
    static std::string Lit(fw::Data data);
    static std::string LitEmpresa(const TnParansSaldoCtb& p);

protected:
    virtual std::string GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p, bool considerarOrigem) const = 0;
    virtual std::string GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const = 0;
    virtual std::string GetSqlLctoCtbAtualOri(const TnParansSaldoCtb& p, bool considerarOrigem) const = 0;
    virtual std::string GetSqlSaldoCtbAtual(const TnParansSaldoCtb& p) const = 0;
    virtual std::string GetSqlReduzirOrigemSaldoAnterior(const TnParansSaldoCtb& p) const = 0;
    // Whether an entry of the filtered origins lies before the period (`anterior`) or in it: the reductions
    // read the entries of those dates, and the usual filter names an origin that has none.
    virtual bool TemLctoDaOrigemFiltrada(const TnParansSaldoCtb& p, bool anterior) const;
    virtual void ReduzirLctoCtbAnteriorOri(fw::TnClientDataSet& ds, const TnParansSaldoCtb& p);
    virtual void ReduzirLctoCtbAtualOri(fw::TnClientDataSet& ds, const TnParansSaldoCtb& p);

    std::unique_ptr<fw::TnClientDataSet> Abrir(const std::string& sql) const;
    // Subtracts the reduction's rows from the target, matched on `chave` ("CONTACTB;CODIGOESTAB"); a key
    // the target lacks is appended with the reduction's key values.
    static void Subtrair(fw::TnClientDataSet& alvo, fw::TnClientDataSet& reducao, const std::string& chave);

    fw::Conexao& con_;

private:
    void PreencherPlanoEspec(TnParansSaldoCtb& p, fw::TnClientDataSet& plano);
};

} // namespace vorn
