/*
 * Answers questions about a company's accounting configuration and its chart accounts, keeping
 * what it reads per company. DaEmpresa compares the version stored with each company's data
 * against the shared one and starts afresh when they differ. DadosConta keeps single accounts and
 * serves the validity and nature queries, while the parent queries start from the debit or credit
 * account set beforehand and read the parent from the database on each call. Whoever saves the
 * configuration must call NotificarAlteracao for the kept copies to be dropped.
 */
#include "framework/accounting/TnUtilCtb.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/VersoesEmpresa.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <utility>

namespace fw {
namespace {

constexpr std::string_view kTabelaTnUtilCtb = "CFGEMPRESACTB";

// A null column and a null date both become nullopt, so callers have one case to test.
std::optional<Data> DataOuNada(const Variant& v) {
    if (v.IsNull()) return std::nullopt;
    const auto data = v.AsData();
    if (data.IsNull()) return std::nullopt;
    return data;
}

std::string Texto(const Variant& v) {
    return v.IsNull() ? std::string{} : v.AsString();
}

std::optional<TCfgEmpresaCtb> LerConfiguracao(Conexao& con, int empresa) {
    const auto rs = ExecutarSQL(con,
                                "SELECT DATAINICIALEXERC, DATAFINALEXERC, INFORMAORIGEMLCTOCTB, NUMERODCTO, "
                                "UTILLOTE, UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILDIFERENCALCTOCTB, "
                                "EXIBEDESCTITDEBCRED, DATAINICIALLCTOUSU, DATAFINALLCTOUSU, "
                                "UTILLISTAULTIMOSLCTOCTB, INFORMACODIGOKAF FROM CFGEMPRESACTB "
                                "WHERE CODIGOEMPRESA = :pEmpresa",
                                {empresa});
    if (rs->IsEmpty()) return std::nullopt;
    // The indexes follow the order of the SELECT list; a column inserted in the middle shifts all
    // those after it.
    const auto v = [&](std::size_t coluna) -> const Variant& { return rs->Valor(0, coluna); };
    return TCfgEmpresaCtb{.DataInicialExerc = DataOuNada(v(0)),
                          .DataFinalExerc = DataOuNada(v(1)),
                          .InformaOrigemLctoCtb = Texto(v(2)),
                          .NumeroDcto = Texto(v(3)),
                          .UtilLote = Texto(v(4)),
                          .UtilCentroCusto = Texto(v(5)),
                          .InicioUtilCentroCusto = DataOuNada(v(6)),
                          .UtilDiferencaLctoCtb = Texto(v(7)),
                          .ExibeDescTitDebCred = Texto(v(8)),
                          .DataInicialLctoUsu = DataOuNada(v(9)),
                          .DataFinalLctoUsu = DataOuNada(v(10)),
                          .UtilListaUltimosLctoCtb = Texto(v(11)),
                          .InformaCodigoKaf = Texto(v(12))};
}

// Only 2 and 3 are carried over; a value that is not a number counts as 1, and 1 or any other
// number gives NaoSeAplica.
TTipoCotacaoConta TipoCotacao(const Variant& v) {
    const auto tipo = v.IsNumero() ? v.AsInt() : 1;
    return tipo == 2 || tipo == 3 ? static_cast<TTipoCotacaoConta>(tipo) : TTipoCotacaoConta::NaoSeAplica;
}

// The condition is joined into the SQL text, so it must be fixed text with one parameter, which
// takes `valor`. Only the first row is used, and TipoGrupo is left for DadosConta to fill.
std::optional<TDadosContaCtb> LerConta(Conexao& con, int empresa, std::string_view condicao,
                                       const Variant& valor) {
    const auto rs =
        ExecutarSQL(con,
                    "SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, NATURSALDO, TIPOCOTACAO "
                    "FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND " +
                        std::string(condicao),
                    {empresa, valor});
    if (rs->IsEmpty()) return std::nullopt;
    const auto v = [&](std::size_t coluna) -> const Variant& { return rs->Valor(0, coluna); };
    return TDadosContaCtb{.ContaCtb = v(0).AsInt64(),
                          .ClassifConta = Texto(v(1)),
                          .DescrConta = Texto(v(2)),
                          .TipoConta = v(3).IsNull() ? 0 : v(3).AsInt(),
                          .NaturSaldo = v(4).IsNull() ? 0 : v(4).AsInt(),
                          .TipoCotacao = TipoCotacao(v(5))};
}

} // namespace

TnUtilCtb::Empresa& TnUtilCtb::DaEmpresa(int codigo) {
    // The version is read before the data it will label. If a save is announced while the data is
    // being read, the stored version is already old and the next call reads again. Replacing the
    // entry drops the configuration, the plan settings and the accounts together.
    auto& empresa = empresas_[codigo];
    // Another session saved the row: what this one read is stale.
    if (const auto versao = versoes_empresa::Versao(kTabelaTnUtilCtb, codigo); empresa.versao != versao)
        empresa = Empresa{.versao = versao};
    return empresa;
}

std::optional<TCfgEmpresaCtb> TnUtilCtb::GetCFGEmpresaCtb(int codigo) {
    auto& empresa = DaEmpresa(codigo);
    if (!empresa.cfg) empresa.cfg = LerConfiguracao(sessao_.GetConexao(), codigo);
    return *empresa.cfg;
}

std::optional<TDadosContaCtb> TnUtilCtb::DadosConta(std::int64_t conta) {
    auto& empresa = Atual();
    if (const auto it = empresa.contas.find(conta); it != empresa.contas.end()) return it->second;
    auto dados = LerConta(sessao_.GetConexao(), empresa_, "CONTACTB = :pConta", Variant(conta));
    if (dados) {
        if (!empresa.cfgPlano) empresa.cfgPlano = PegarDadosCfgPlanoEspec(sessao_.GetConexao(), empresa_);
        dados->TipoGrupo = empresa.cfgPlano->TipoGrupoDaClassificacao(dados->ClassifConta);
    }
    // An account missing from the chart is remembered as well, as nullopt. After accounts are
    // added or changed, LimparEmpresa or a full LimparChaveOld is needed before they are seen
    // here.
    empresa.contas.emplace(conta, dados);
    return dados;
}

bool TnUtilCtb::GetContaValida() {
    const auto dados = DadosConta(conta_);
    return dados && dados->Analitica();
}

// 0 stands both for an account not in the chart and for one with no nature recorded.
int TnUtilCtb::GetNatureza() {
    const auto dados = DadosConta(conta_);
    return dados ? dados->NaturSaldo : 0;
}

// The classification may be empty, in which case ContaPai looks it up from the account; passing it
// saves that lookup.
void TnUtilCtb::SetContaDeb(std::int64_t conta, std::string classificacao) {
    debito_ = {conta, std::move(classificacao)};
}

void TnUtilCtb::SetContaCred(std::int64_t conta, std::string classificacao) {
    credito_ = {conta, std::move(classificacao)};
}

std::optional<TDadosContaCtb> TnUtilCtb::ContaPai(const ContaSelecionada& conta) {
    if (conta.conta == 0) return std::nullopt;
    auto classificacao = conta.classificacao;
    if (classificacao.empty()) {
        const auto dados = DadosConta(conta.conta);
        if (!dados) return std::nullopt;
        classificacao = dados->ClassifConta;
    }
    // Goes up exactly one level: if no synthetic account has that classification, there is no
    // parent, even when one exists higher up.
    const auto pai = RetirarUltimoNivelClassificacao(classificacao);
    if (pai.empty()) return std::nullopt;
    return LerConta(sessao_.GetConexao(), empresa_, "CLASSIFCONTA = :pClassif AND TIPOCONTA = 1",
                    Variant(pai));
}

std::int64_t TnUtilCtb::GetContaDebPai() {
    const auto pai = ContaPai(debito_);
    return pai ? pai->ContaCtb : 0;
}

std::string TnUtilCtb::GetDescrDebPai() {
    const auto pai = ContaPai(debito_);
    return pai ? pai->DescrConta : std::string{};
}

std::int64_t TnUtilCtb::GetContaCredPai() {
    const auto pai = ContaPai(credito_);
    return pai ? pai->ContaCtb : 0;
}

std::string TnUtilCtb::GetDescrCredPai() {
    const auto pai = ContaPai(credito_);
    return pai ? pai->DescrConta : std::string{};
}

// With `preservarPlano`, only the configuration is read again; the accounts and plan settings
// already read stay in use.
void TnUtilCtb::LimparChaveOld(bool preservarPlano) {
    if (!preservarPlano) {
        empresas_.clear();
        return;
    }
    for (auto& [codigo, empresa] : empresas_)
        empresa.cfg.reset();
}

// Affects this object's copy only; other sessions are reached through NotificarAlteracao.
void TnUtilCtb::LimparEmpresa(int empresa) {
    empresas_.erase(empresa);
}

// To be called after the save is visible to other connections: a session reading earlier would
// keep the old row under the new version.
void TnUtilCtb::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaTnUtilCtb, empresa);
}

TnUtilCtb& ControleCTB() {
    return SessaoAtual().Servico<TnUtilCtb>();
}

} // namespace fw
