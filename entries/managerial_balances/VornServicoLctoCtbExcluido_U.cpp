#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"

#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/NumeracaoSequencia.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kSequenciaServicoLctoCtbExcluido = "GEN_IDLCTOCTBEXCL";

// One statement prepared once and run with the values of each entry.
class PreparadoServicoLctoCtbExcluido {
public:
    PreparadoServicoLctoCtbExcluido(fw::Conexao& con, const ComandoSQL& modelo)
        : comando_(con.Preparar(modelo.sql)) {}
    void Executar(const ComandoSQL& comando) {
        comando_->BindTodos(comando.valores);
        comando_->Executar();
    }

private:
    std::unique_ptr<fw::Comando> comando_;
};

} // namespace

TnServicoLctoCtbExcluido::TnServicoLctoCtbExcluido(fw::Sessao& sessao) : sessao_(sessao) {}

TnServicoLctoCtbExcluido::~TnServicoLctoCtbExcluido() = default;

TVornServicoLctoCtbExcluidoRepositorio& TnServicoLctoCtbExcluido::Repositorio() {
    if (!repositorio_)
        repositorio_ = std::make_unique<TVornServicoLctoCtbExcluidoRepositorio>(sessao_.GetConexao());
    return *repositorio_;
}

void TnServicoLctoCtbExcluido::Executar(const ComandoSQL& comando) {
    sessao_.GetConexao().ExecuteDirect(comando.sql, comando.valores);
}

void TnServicoLctoCtbExcluido::SetCodigoEmpresa(int empresa) {
    empresa_ = empresa;
    if (empresa == empresaLida_) return;
    auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
    ifrs.SetCodigoEmpresa(empresa);
    usaAtividades_ = ifrs.GetEhOptanteIFRS() && ifrs.GetCTRLAATIVIDADE();
    const auto uso = sessao_.SQL().PegarValorCampo("CFGEMPRESACTB", "UTILCENTROCUSTO",
                                                   "CODIGOEMPRESA = :pCodigoEmpresa", {empresa});
    usaCentroCusto_ = !uso.IsNull() && uso.AsString() == "1";
    empresaLida_ = empresa;
}

// The lines are copied whenever the entry has them, whatever the options say now: the caller deletes them
// with the entry, and a company that stopped using cost centres keeps its old lines.
std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclIndividual(std::int64_t chave) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    fw::Transacao transacao(con);
    const auto id = con.PegarProximaSequence(kSequenciaServicoLctoCtbExcluido);
    const auto insert = repositorio.GetSQLInsertLctoCtbExclIndividual(
        empresa_, chave, id, fw::DataHora::Agora(), sessao_.GetUsuario().codigo);
    const auto inseridos = con.ExecuteDirect(insert.sql, insert.valores);
    if (inseridos == 0)
        throw fw::ENError(
            fmt::format("Lançamento contábil {} da empresa {} não encontrado", chave, empresa_));
    Executar(repositorio.GetSQLInsertLctoGerExclIndividual(empresa_, chave, id));
    Executar(repositorio.GetSQLInsertLctoAtivExclIndividual(empresa_, chave, id));
    return id;
}

std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclColetivo(const TParansLctoCtbExcl& filtro) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    const auto consulta = repositorio.GetSQLChaveLctoCtbColetivo(empresa_, filtro);
    fw::Transacao transacao(con);
    const auto chaves = fw::ExecutarSQL(con, consulta.sql, consulta.valores);
    if (chaves->IsEmpty()) return 0;
    const auto agora = fw::DataHora::Agora();
    const auto usuario = sessao_.GetUsuario().codigo;
    PreparadoServicoLctoCtbExcluido lcto(con,
                                         repositorio.GetSQLInsertLctoCtbExclIndividual(0, 0, 0, agora, 0));
    PreparadoServicoLctoCtbExcluido ger(con, repositorio.GetSQLInsertLctoGerExclIndividual(0, 0, 0));
    PreparadoServicoLctoCtbExcluido ativ(con, repositorio.GetSQLInsertLctoAtivExclIndividual(0, 0, 0));
    for (const auto& linha : chaves->Linhas()) {
        const auto chave = linha[0].AsInt64();
        const auto id = con.PegarProximaSequence(kSequenciaServicoLctoCtbExcluido);
        lcto.Executar(repositorio.GetSQLInsertLctoCtbExclIndividual(empresa_, chave, id, agora, usuario));
        if (!linha[1].IsNull())
            ger.Executar(repositorio.GetSQLInsertLctoGerExclIndividual(empresa_, chave, id));
        if (!linha[2].IsNull())
            ativ.Executar(repositorio.GetSQLInsertLctoAtivExclIndividual(empresa_, chave, id));
    }
    return static_cast<std::int64_t>(chaves->RecordCount());
}

std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclConjunto(TConjuntoChavesLctoCtb& chaves) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    fw::Transacao transacao(con);
    const auto& tabela = chaves.Tabela();
    // A set logged before keeps no ids: each entry takes a new one.
    con.ExecuteDirect("update " + tabela + " set IDLCTOCTBEXCL = null");
    fw::NumerarComSequencia(con, kSequenciaServicoLctoCtbExcluido, tabela, "IDLCTOCTBEXCL",
                            "CODIGOEMPRESA, CHAVELCTOCTB");
    const auto lcto = repositorio.GetSQLInsertLctoCtbExclConjunto(tabela, fw::DataHora::Agora(),
                                                                  sessao_.GetUsuario().codigo);
    const auto logados = con.ExecuteDirect(lcto.sql, lcto.valores);
    Executar(repositorio.GetSQLInsertLctoGerExclConjunto(tabela));
    Executar(repositorio.GetSQLInsertLctoAtivExclConjunto(tabela));
    transacao.Confirmar();
    return logados;
}

void TnServicoLctoCtbExcluido::ExcluirLctoCtbExclIndividual(std::int64_t id) {
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclIndividual(id))
        Executar(comando);
}

// A restored entry is posted again: the company must be the user's and the date open to posting, as for a
// typed entry (fiscal year, the user's posting window, the batch, a closed IFRS period).
void TnServicoLctoCtbExcluido::ValidarRestauracao(fw::Data data, const fw::Variant& lote,
                                                  const std::string& origem) {
    sessao_.ExigirEmpresa(empresa_);
    const int empresa = empresa_;
    TVornConfigEmpresaLctoCtb config(sessao_, [empresa] { return empresa; });
    TnRegrasDataLctoCtb regras(sessao_, config);
    regras.ValidarExercicio(empresa, data);
    regras.ValidarLimiteUsuario(empresa, data, std::nullopt);
    regras.ValidarLote(regras.PegarLote(empresa, lote), data, origem, false);
    regras.ValidarSituacaoExercicio(empresa, data, std::nullopt, origem);
}

void TnServicoLctoCtbExcluido::RestaurarLctoCtbExclIndividual(std::int64_t id, std::int64_t chaveNova,
                                                              bool comGerencial, bool comAtividades) {
    auto& con = sessao_.GetConexao();
    auto& sql = sessao_.SQL();
    auto& repositorio = Repositorio();
    fw::Transacao transacao(con);
    const auto lcto = con.ExecuteQuery("select CODIGOEMPRESA, DATALCTOCTB, CODIGOLOTECTB, CODIGOORIGLCTOCTB "
                                       "from LCTOCTBEXCLUIDO where IDLCTOCTBEXCL = :pId",
                                       {fw::Variant(id)});
    // Another company's log entry is not found here: the new key is this company's.
    if (lcto->RecordCount() == 0 || lcto->Valor(0, 0).AsInt64() != empresa_)
        throw fw::ENError(fmt::format("Lançamento excluído {} não encontrado", id));
    ValidarRestauracao(lcto->Valor(0, 1).AsData(), lcto->Valor(0, 2),
                       lcto->Valor(0, 3).IsNull() ? std::string() : lcto->Valor(0, 3).AsString());
    // Removing the log entry removes its lines: restore them or say so, never drop them unseen.
    if (!comGerencial &&
        sql.PegarTemRegistro("LCTOGEREXCLUIDO", "IDLCTOCTBEXCL", "IDLCTOCTBEXCL = :pId", {id}))
        throw fw::ENError(fmt::format(
            "O lançamento excluído {} tem lançamentos gerenciais; restaure-os com o lançamento", id));
    if (!comAtividades &&
        sql.PegarTemRegistro("LCTOATIVDIFERENCEXCL", "IDLCTOCTBEXCL", "IDLCTOCTBEXCL = :pId", {id}))
        throw fw::ENError(fmt::format(
            "O lançamento excluído {} tem lançamentos de atividades; restaure-os com o lançamento", id));
    Executar(repositorio.GetSQLInsertLctoCtbIndividual(id, chaveNova));
    if (comGerencial) Executar(repositorio.GetSQLInsertLctoGerIndividual(id, chaveNova));
    if (comAtividades) Executar(repositorio.GetSQLInsertLctoAtivIndividual(id, chaveNova));
    for (const auto& comando : repositorio.GetSQLDeleteLctoCtbExclIndividual(id))
        Executar(comando);
}

} // namespace vorn
