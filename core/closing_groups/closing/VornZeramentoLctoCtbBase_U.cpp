/*
 * Runs the closing of result accounts for a list of companies; the currency engines derive from
 * this class. Executar loads companies and configurations, then each company is closed once per
 * balance kind: checks, balances from the generator, closing entries and, if configured, the
 * transfer of the result out of the counterpart account. The current company, kind, establishment
 * and currency pair and balance are kept in fields that the steps share, so the order of calls
 * matters. A kind that fails is undone and reported alone, while an exception outside that
 * handling ends the run.
 */
#include "core/closing_groups/closing/VornZeramentoLctoCtbBase_U.h"

#include "core/closing_groups/closing/MensagensZeramentoCtb.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseGerarSaldoZeramento = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kDireitoNovoPeriodoZeramento = "DireitoGerarNovoPeriodoPeloZeramento";
// The right is held only when its level equals this value exactly.
constexpr int kDireitoTotalZeramento = 56;
// Balance rows written per apply.
constexpr std::size_t kLoteZeramento = 100;
// Kept in upper case because they are searched for in an upper-cased copy of the text.
constexpr std::string_view kVariaveisZeramento[] = {"[NOMCON]", "[CLACON]", "[APECON]"};

// Changes ASCII letters only and leaves other bytes alone. The result has the same length as the
// input, so a position found in it is valid in the original, even with accented UTF-8 text.
std::string MaiusculasAsciiZeramento(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::toupper(c) : c); });
    return r;
}

// Every occurrence of `alvo` (ASCII, any case) in `texto` replaced by `valor`.
std::string SubstituirZeramento(const std::string& texto, std::string_view alvo, std::string_view valor) {
    const auto maiusculo = MaiusculasAsciiZeramento(texto);
    std::string r;
    std::size_t de = 0;
    // The search runs on the upper-cased copy while the pieces are taken from the original, which
    // keeps its case. It resumes after the replaced variable, so an inserted value is not searched
    // again in this call. `alvo` must not be empty, or the loop would never advance.
    for (auto pos = maiusculo.find(alvo); pos != std::string::npos; pos = maiusculo.find(alvo, de)) {
        r.append(texto, de, pos - de);
        r.append(valor);
        de = pos + alvo.size();
    }
    r.append(texto, de, std::string::npos);
    return r;
}

std::string TextoZeramento(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// Null, and a value that cannot be read as a number, both become 0.
int InteiroZeramento(const fw::Variant& v) {
    if (v.IsNull()) return 0;
    try {
        return static_cast<int>(v.AsInt64());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

TVornZeramentoLctoCtbBase::TVornZeramentoLctoCtbBase(fw::Sessao& sessao)
    : FSessao(sessao), FCon(sessao.GetConexao()) {}

TVornZeramentoLctoCtbBase::~TVornZeramentoLctoCtbBase() = default;

bool TVornZeramentoLctoCtbBase::TemVariavelHistorico(std::string_view modelo) {
    const auto maiusculo = MaiusculasAsciiZeramento(modelo);
    return std::any_of(std::begin(kVariaveisZeramento), std::end(kVariaveisZeramento),
                       [&](std::string_view v) { return maiusculo.find(v) != std::string::npos; });
}

// Gives the kinds to close, in order. An IFRS company with choice 2 is closed twice, first as "1"
// and then as "0"; any other case yields the choice itself as one kind.
std::vector<std::string> TVornZeramentoLctoCtbBase::TiposSaldoEmpresa(bool optanteIFRS, int tipoSaldoCtb) {
    if (optanteIFRS && tipoSaldoCtb == 2) return {"1", "0"};
    return {std::to_string(tipoSaldoCtb)};
}

void TVornZeramentoLctoCtbBase::Executar() {
    FCancelar = false;
    if (!FMsgTreeLista) throw fw::ENError("O zeramento precisa de uma lista de mensagens.");
    // A local guard, so Finalizar runs also when a company raises. It is created after the check
    // of the message list and before Preparar, the first step that fills state.
    struct Finalizacao {
        TVornZeramentoLctoCtbBase& z;
        ~Finalizacao() { z.Finalizar(); }
    } finalizacao{*this};
    Preparar();
    for (const auto& empresa : FListaEmpresas)
        ProcessarEmpresa(empresa);
}

void TVornZeramentoLctoCtbBase::Preparar() {
    PrepararEmpresas();
    // Asked once for the run; ZerarEmpresaTipo uses the answer for each company.
    FTemDireitoCriarNovoPeriodo = fw::PegarDireito(kDireitoNovoPeriodoZeramento) == kDireitoTotalZeramento;
}

// The company text is parsed into codes before it becomes a condition: nothing typed reaches the SQL.
void TVornZeramentoLctoCtbBase::PrepararEmpresas() {
    if (fw::Trim(FEmpresas).empty()) throw fw::ENError(std::string(msg::VornSEmpresasZeramentoVazio));
    fw::ExigirEmpresas(FSessao, fw::LerEmpresas(FEmpresas));
    const auto condicao = fw::FilterInterval("CODIGOEMPRESA", FEmpresas);
    // An empty condition would leave the "where" of both queries below without anything after it.
    if (condicao.empty()) throw fw::ENError(std::string(msg::VornSEmpresasZeramentoVazio));
    FListaEmpresas.clear();
    const auto empresas = fw::ExecutarSQL(FCon, "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where " +
                                                    condicao + " order by CODIGOEMPRESA");
    for (empresas->First(); !empresas->Eof(); empresas->Next())
        FListaEmpresas.push_back({static_cast<int>(empresas->FieldByName("CODIGOEMPRESA").AsInt64()),
                                  TextoZeramento(empresas->FieldByName("NOMEEMPRESA"))});
    // The configurations of all chosen companies are read at once and kept by company code. A
    // company without a row simply has no entry here, and PosicionarCfg refuses it when its turn
    // comes.
    FCfgs.clear();
    const auto cfg =
        fw::ExecutarSQL(FCon, "select * from CFGZERAMENTOCTB where " + condicao + " order by CODIGOEMPRESA");
    for (cfg->First(); !cfg->Eof(); cfg->Next()) {
        TCfgZeramentoCtb c;
        const auto campo = [&](const char* nome) -> const fw::Variant& { return cfg->FieldByName(nome); };
        c.ContaCtbConPart = campo("CONTACTBCONPART").IsNull() ? 0 : campo("CONTACTBCONPART").AsInt64();
        c.CodigoHistCtbConPart = InteiroZeramento(campo("CODIGOHISTCTBCONPART"));
        c.ComplHistConPart = TextoZeramento(campo("COMPLHISTCONPART"));
        c.CodigoHistCtbConRest = InteiroZeramento(campo("CODIGOHISTCTBCONREST"));
        c.ComplHistConRest = TextoZeramento(campo("COMPLHISTCONREST"));
        c.TipoLctoCtb = InteiroZeramento(campo("TIPOLCTOCTB"));
        c.GeraLctoAuto = fw::Trim(TextoZeramento(campo("GERALCTOAUTO"))) == "1";
        // Builds nine characters, one per group, with group n at position n - 1. Groups 3 and 4
        // marked give "001100000"; anything other than "1" in the field counts as not marked.
        for (int n = 1; n <= 9; ++n)
            c.Grupos +=
                fw::Trim(TextoZeramento(campo(fmt::format("ZERAGRUPO{}", n).c_str()))) == "1" ? '1' : '0';
        c.GruposOutros = fw::Trim(TextoZeramento(campo("ZERAGRUPOOUTROS")));
        FCfgs[static_cast<int>(campo("CODIGOEMPRESA").AsInt64())] = c;
    }
}

// Releases what the run kept. FSaldo in particular points into a vector local to ZerarPar or
// TransferirPar, which no longer exists when an exception has left them.
void TVornZeramentoLctoCtbBase::Finalizar() {
    FDMGerarSaldo.reset();
    FPlanoEspec.clear();
    FSaldo = nullptr;
}

// Adds a line under the current company's heading, so FEmpItem must already be set. An error also
// marks that heading as failed.
int TVornZeramentoLctoCtbBase::MsgEmpresa(fw::TipoMensagem tipo, std::string texto) {
    const int no = FMsgTreeLista->MsgTree(tipo, std::move(texto), FEmpItem);
    if (tipo == fw::TipoMensagem::Erro) FMsgTreeLista->MarcarFalha(FEmpItem);
    return no;
}

// Closes one company in each of its balance kinds and then updates the fiscal-year status. The
// heading is created first because MsgEmpresa hangs its lines on it.
void TVornZeramentoLctoCtbBase::ProcessarEmpresa(const TEmpresaZeramento& empresa) {
    FEmpresa = empresa.Codigo;
    FEmpItem = FMsgTreeLista->MsgTree(fw::TipoMensagem::Sucesso,
                                      fmt::format("Empresa: {:04} - {}", empresa.Codigo, empresa.Nome));
    // Outside the per-kind handling on purpose: the whole run stops.
    const auto periodo = fw::VerificarPeriodoUsuario(FEmpresa, FDataBase, FDataBase);
    if (!periodo.empty()) throw fw::ENError(periodo);
    auto& ifrs = fw::ControleOpcaoIFRS(FSessao);
    ifrs.SetCodigoEmpresa(FEmpresa);
    // The option counts from its own date on: a base date equal to the option date is already
    // IFRS, the day before is not.
    const bool optante = ifrs.GetEhOptanteIFRS() && ifrs.GetDATAOPCAO() <= FDataBase;
    bool fechou = false;
    for (const auto& tipo : TiposSaldoEmpresa(optante, FTipoSaldoCtb)) {
        // Looked at between kinds only, so a kind in progress is finished first.
        if (FCancelar) break;
        FTipoSaldo = tipo;
        // The call stands on the left on purpose: written as `fechou || ProcessarTipoSaldo()`, a
        // first kind that succeeded would keep the second from running.
        fechou = ProcessarTipoSaldo() || fechou;
    }
    // One closed kind is enough for the status to be updated; with none, the fiscal year is left
    // as it was.
    if (!fechou) return;
    try {
        // A savepoint of its own: if the status cannot be updated, the error is reported and the
        // entries of the closing remain.
        fw::Transacao sp(FCon);
        AtualizarStatusExercicio();
        sp.Confirmar();
    } catch (const std::exception& e) {
        MsgEmpresa(fw::TipoMensagem::Erro, e.what());
    }
}

// Does the whole closing of the current kind inside a savepoint and returns whether it was
// confirmed. The steps build on each other: the configuration gives the groups and the
// counterpart, and ChecarContrapartida needs both the group filter and the chart.
bool TVornZeramentoLctoCtbBase::ProcessarTipoSaldo() {
    try {
        fw::Transacao sp(FCon);
        ChecarExercicio();
        PosicionarCfg();
        MontarFiltroGrupos();
        LerContasLucroPrejuizo();
        LerPlanoEspec();
        ChecarContrapartida();
        // The number is taken once per company and kind, before the entries are created, and only
        // when the SPED option applies at the base date.
        if (EhOptanteSPED()) FTransacao = fw::PegarProximaTransacao(FCon, FEmpresa);
        ZerarEmpresaTipo();
        sp.Confirmar();
        return true;
    } catch (const std::exception& e) {
        // By now the savepoint has already been undone, as leaving the try block destroyed it. The
        // error becomes a line of this company, so its other kind and the next companies still
        // run.
        DescartarLctos();
        MsgEmpresa(fw::TipoMensagem::Erro, std::string(msg::kZeramentoFalhou) + TextoTipoSaldo() + e.what());
        return false;
    }
}

// The base date must lie within the configured fiscal year, both ends included. A missing
// configuration row is treated like null dates, so it ends in the start-date error.
void TVornZeramentoLctoCtbBase::ChecarExercicio() {
    const auto valores = fw::TnDMSQLDataSet(FCon).PegarValoresCampo(
        "CFGEMPRESACTB", "DATAINICIALEXERC, DATAFINALEXERC", "CODIGOEMPRESA = :e", {fw::Variant(FEmpresa)});
    const fw::Variant nulo;
    const auto& inicio = valores.empty() ? nulo : valores[0];
    const auto& fim = valores.empty() ? nulo : valores[1];
    if (inicio.IsNull()) throw fw::ENError(std::string(msg::VornSDataIniExercInvalida));
    if (fim.IsNull()) throw fw::ENError(std::string(msg::VornSDataFinExercInvalida));
    if (inicio.AsData() > FDataBase) throw fw::ENError(std::string(msg::VornSDataBaseIniInvalida));
    if (fim.AsData() < FDataBase) throw fw::ENError(std::string(msg::VornSDataBaseFinInvalida));
}

void TVornZeramentoLctoCtbBase::PosicionarCfg() {
    const auto it = FCfgs.find(FEmpresa);
    if (it == FCfgs.end()) throw fw::ENError(std::string(msg::kZeramentoConfigAusente));
    FCfg = it->second;
}

// Turns the configuration into the classification list for the balance generator. Groups 3 and 4
// plus the other group "5.1" first give ";3;4;5.1"; dropping the leading separator and adding one
// at the end gives "3;4;5.1;". No group at all is an error.
void TVornZeramentoLctoCtbBase::MontarFiltroGrupos() {
    std::string filtro;
    for (int n = 1; n <= 9; ++n)
        if (FCfg.Grupos[static_cast<std::size_t>(n - 1)] == '1') filtro += ";" + std::to_string(n);
    if (!FCfg.GruposOutros.empty()) filtro += ";" + FCfg.GruposOutros;
    if (filtro.empty()) throw fw::ENError(std::string(msg::kZeramentoSemGrupos));
    FFiltroClassifGrupos = filtro.substr(1) + ";";
}

void TVornZeramentoLctoCtbBase::LerContasLucroPrejuizo() {
    // Cleared before anything can return or raise, so the accounts of the previous company are not
    // carried over to one without automatic transfer.
    FContaCtbPrej = FContaCtbLucro = 0;
    FCodigoHistDebPrej = FCodigoHistCreLucro = 0;
    if (!FCfg.GeraLctoAuto) return;
    const auto ler = [&](int tipo) {
        return fw::TnDMSQLDataSet(FCon).PegarValoresCampo(
            "DEFPLANOESPEC", "CONTACTB, CODIGOHISTCTBDEB, CODIGOHISTCTBCRED",
            "TIPOCONTA = :t and CODIGOEMPRESA = :e", {fw::Variant(tipo), fw::Variant(FEmpresa)});
    };
    // Type 1 is the profit account and type 2 the loss account. Both must exist, because the sign
    // of the result is not known yet. Profit keeps the credit history, the third column read, and
    // loss the debit history, the second.
    const auto lucro = ler(1);
    if (lucro.empty() || lucro[0].IsNull()) throw fw::ENError(std::string(msg::kZeramentoSemLucro));
    FContaCtbLucro = lucro[0].AsInt64();
    FCodigoHistCreLucro = InteiroZeramento(lucro[2]);
    const auto prejuizo = ler(2);
    if (prejuizo.empty() || prejuizo[0].IsNull()) throw fw::ENError(std::string(msg::kZeramentoSemPrejuizo));
    FContaCtbPrej = prejuizo[0].AsInt64();
    FCodigoHistDebPrej = InteiroZeramento(prejuizo[1]);
}

void TVornZeramentoLctoCtbBase::LerPlanoEspec() {
    // Emptied first, so that only accounts of the current company can be found in it.
    FPlanoEspec.clear();
    const auto plano =
        fw::ExecutarSQL(FCon,
                        "select CONTACTB ,DESCRCONTA ,CLASSIFCONTA ,APELIDOCONTA from PLANOESPEC "
                        "where CODIGOEMPRESA = :pCodigoEmpresa order by CONTACTB",
                        {fw::Variant(FEmpresa)});
    for (plano->First(); !plano->Eof(); plano->Next())
        FPlanoEspec[plano->FieldByName("CONTACTB").AsInt64()] = {
            TextoZeramento(plano->FieldByName("DESCRCONTA")),
            TextoZeramento(plano->FieldByName("CLASSIFCONTA")),
            TextoZeramento(plano->FieldByName("APELIDOCONTA"))};
    const auto cfg = fw::PegarDadosCfgPlanoEspec(FCon, FEmpresa);
    std::array<int, 9> naturezas{};
    // A group without a nature is stored as 0, which GerarSaldos takes as neither adding nor
    // subtracting.
    for (int g = 1; g <= 9; ++g)
        naturezas[static_cast<std::size_t>(g - 1)] = cfg.NaturezaGrupo(g).value_or(0);
    FNaturezas = naturezas;
}

// The counterpart may not lie inside a group being closed: every leading part of its classification is
// compared with every entry of the filter.
void TVornZeramentoLctoCtbBase::ChecarContrapartida() {
    const auto it = FPlanoEspec.find(FCfg.ContaCtbConPart);
    if (it == FPlanoEspec.end()) throw fw::ENError(std::string(msg::VornSContrapartidaInvalida));
    FClassifConPart = it->second.ClassifConta;
    const auto grupos = fw::StrToStrArray(FFiltroClassifGrupos, ";");
    std::string prefixo;
    // Prefixes grow by whole levels: "2.3.01" is tested as "2", "2.3" and "2.3.01". A filter entry
    // "2.3" therefore matches, while "2.30" does not. Empty pieces of the filter are skipped.
    for (const auto& parte : fw::StrToStrArray(FClassifConPart, ".")) {
        prefixo += (prefixo.empty() ? "" : ".") + parte;
        for (const auto& grupo : grupos)
            if (!fw::Trim(grupo).empty() && fw::Trim(grupo) == prefixo)
                throw fw::ENError(std::string(msg::VornSContrapartidaNoGrupoInvalida));
    }
}

// Gives the nature of the classification's group, or 0 when it has no group or the natures were
// not loaded. The group number must not exceed 9, the size of the array.
int TVornZeramentoLctoCtbBase::NaturezaGrupo(std::string_view classificacao) const {
    const int grupo = fw::NumeroGrupo(classificacao);
    if (grupo == 0 || !FNaturezas) return 0;
    return (*FNaturezas)[static_cast<std::size_t>(grupo - 1)];
}

// Closes the pairs of establishment and currency of the current company and kind, and reports the
// totals. The counters start at zero for each kind.
void TVornZeramentoLctoCtbBase::ZerarEmpresaTipo() {
    FQtdLctosZeramento = 0;
    FQtdLctosAutomatico = 0;
    const auto rs = fw::ExecutarSQL(FCon, PegarSqlEstabMoeda(), {fw::Variant(FEmpresa)});
    // The pairs are collected in full first, because AbrirEstabMoeda receives them all before any
    // of them is closed.
    std::vector<TEstabMoedaZeramento> pares;
    for (rs->First(); !rs->Eof(); rs->Next())
        pares.push_back({static_cast<int>(rs->FieldByName("CODIGOESTAB").AsInt64()),
                         static_cast<int>(rs->FieldByName("CODIGOMOEDA").AsInt64())});
    AbrirEstabMoeda(pares);
    for (const auto& par : pares) {
        FPar = par;
        ZerarPar();
        // The transfer follows its own pair at once, while FPar still names that pair.
        if (FCfg.GeraLctoAuto) TransferirPar();
    }
    // Closing nothing counts as a failure: the exception goes to ProcessarTipoSaldo, which undoes
    // the savepoint and returns false.
    if (FQtdLctosZeramento < 1) throw fw::ENError(std::string(msg::kZeramentoSemLancamentos));
    MsgEmpresa(fw::TipoMensagem::Sucesso,
               fmt::format("Zeramento realizado com sucesso! Foram criados {} lançamentos contábeis.{}",
                           FQtdLctosZeramento, TextoTipoSaldo()));
    if (FTemDireitoCriarNovoPeriodo) GerarNovoPeriodoUsuario(FEmpresa);
    if (!FCfg.GeraLctoAuto) return;
    if (FQtdLctosAutomatico < 1)
        MsgEmpresa(fw::TipoMensagem::Aviso, std::string(msg::kZeramentoSemAutomaticos));
    else
        MsgEmpresa(
            fw::TipoMensagem::Sucesso,
            fmt::format("Transferência realizada com sucesso! Foram criados {} lançamentos automáticos.",
                        FQtdLctosAutomatico));
}

// Returns the nonzero balances at the base date for the given classifications, in the current
// pair's currency, sorted by account and establishment.
std::vector<TSaldoZeramento> TVornZeramentoLctoCtbBase::GerarSaldos(const std::string& classificacoes) {
    // The generator is created on first use and kept until Finalizar. Since it is reused, its
    // parameters are cleared before each call, so nothing stays from the previous pair.
    if (!FDMGerarSaldo) FDMGerarSaldo = fw::CriarDMNovo(kClasseGerarSaldoZeramento);
    auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*FDMGerarSaldo);
    gerador.LimparParamsINI();
    const auto data = FDataBase.ToString();
    const auto estabs = PegarEstabSaldo(FPar.CodigoEstab);
    // The first and last dates are both the base date, and no single account is given, so the
    // selection rests on the classifications. Accounts without movement are requested too, as the
    // balance matters here and not the day's activity.
    gerador.AplicarTextos({{"pCodigoEmpresa", std::to_string(FEmpresa)},
                           {"pCodigoEstab", estabs},
                           {"pContaCtb", ""},
                           {"pClassifConta", classificacoes},
                           {"pDataInicial", data},
                           {"pDataFinal", data},
                           {"pCodigoMoeda", std::to_string(FPar.CodigoMoeda)},
                           {"pRelacionarEstab", "1"},
                           {"pTipoAgruparData", "0"},
                           {"pTotalizarSintetica", "0"},
                           {"pConsiderarFiltroLctoCtb", "0"},
                           {"pListarContasMovimentoZero", "1"},
                           {"pTipoSaldoCtb", std::to_string(PegarTipoSaldoCtb())}});
    gerador.Executar();
    auto& cds = gerador.Componente<fw::TnClientDataSet>("nClientDataSet");
    const auto fora = MovimentoForaDoSaldo(estabs);
    std::vector<TSaldoZeramento> saldos;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const int estab =
            cds.FieldByName("CODIGOESTAB").IsNull() ? 0 : cds.FieldByName("CODIGOESTAB").AsInteger();
        // Only rows that belong to an establishment can be closed; a null code was read as 0 just
        // above.
        if (estab == 0) continue;
        TSaldoZeramento s{estab, cds.FieldByName("CONTACTB").AsInt64(),
                          cds.FieldByName("SALDOATUAL").AsDecimal(),
                          TextoZeramento(cds.FieldByName("CLASSIFCONTA").Value())};
        // With a balance of 100 and an outside movement of 30, nature 1 gives 130, nature -1 gives
        // 70 and nature 0 leaves 100. Only accounts that the generator listed are adjusted.
        if (const auto it = fora.find({s.CodigoEstab, s.ContaCtb}); it != fora.end()) {
            // Signed as the generator signs the balance: by the nature of the account's group.
            const int natureza = NaturezaGrupo(s.ClassifConta);
            if (natureza == 1) s.SaldoAtual += it->second;
            if (natureza == -1) s.SaldoAtual -= it->second;
        }
        // Tested after the adjustment, so a balance of 50 brought to zero by a movement of -50 is
        // left out, and one that starts at zero can come in.
        if (!s.SaldoAtual.IsZero()) saldos.push_back(std::move(s));
    }
    std::sort(saldos.begin(), saldos.end(), [](const TSaldoZeramento& a, const TSaldoZeramento& b) {
        return std::tie(a.ContaCtb, a.CodigoEstab) < std::tie(b.ContaCtb, b.CodigoEstab);
    });
    return saldos;
}

// The base adds no movement, so with this version GerarSaldos keeps the balances as generated.
std::map<std::pair<int, std::int64_t>, fw::Decimal>
TVornZeramentoLctoCtbBase::MovimentoForaDoSaldo(const std::string&) {
    return {};
}

// Creates the closing entries of the current pair, account by account, and writes them in batches.
void TVornZeramentoLctoCtbBase::ZerarPar() {
    const auto saldos = GerarSaldos(FFiltroClassifGrupos);
    PassagemZeramento passagem(*this, saldos.size());
    char grupoPerguntado = 0;
    int natureza = 0;
    for (std::size_t i = 0; i < saldos.size(); ++i) {
        FSaldo = &saldos[i];
        const char grupo = FSaldo->ClassifConta.empty() ? 0 : FSaldo->ClassifConta.front();
        // The nature is looked up again only when the first character of the classification
        // changes. The first row always asks, because an empty classification has the same marker
        // as the initial value.
        if (i == 0 || grupo != grupoPerguntado) {
            natureza = NaturezaGrupo(FSaldo->ClassifConta);
            grupoPerguntado = grupo;
        }
        ZerarConta(natureza);
        // The second test writes the incomplete last batch: 250 balances are written after 100,
        // 200 and 250. Without it the last 50 would remain unwritten.
        if ((i + 1) % kLoteZeramento == 0 || i + 1 == saldos.size())
            FQtdLctosZeramento += GravarLctos(msg::kZeramentoFalhaGravar);
    }
    passagem.Concluir();
    FSaldo = nullptr;
}

// Asked right after the pair's closing rows were written, so the counterpart holds the former result.
void TVornZeramentoLctoCtbBase::TransferirPar() {
    const auto saldos = GerarSaldos(fw::RetirarUltimoNivelClassificacao(FClassifConPart));
    std::map<int, fw::Decimal> contrapartida;
    // Keeps the counterpart's balance per establishment. GerarSaldos drops zero balances, so an
    // establishment whose counterpart is at zero has no entry here and gets the warning below.
    for (const auto& s : saldos)
        if (s.ContaCtb == FCfg.ContaCtbConPart) contrapartida[s.CodigoEstab] = s.SaldoAtual;
    PassagemZeramento passagem(*this, saldos.size());
    for (std::size_t i = 0; i < saldos.size(); ++i) {
        FSaldo = &saldos[i];
        const auto it = contrapartida.find(FSaldo->CodigoEstab);
        if (it == contrapartida.end())
            MsgEmpresa(fw::TipoMensagem::Aviso, std::string(msg::kZeramentoSemContrapartidaSaldo));
        else
            TransferirResultado(it->second >= fw::Decimal());
        // Same batches as in ZerarPar, but added to the counter of automatic entries, which is
        // reported separately.
        if ((i + 1) % kLoteZeramento == 0 || i + 1 == saldos.size())
            FQtdLctosAutomatico += GravarLctos(msg::kZeramentoFalhaGravarAuto);
    }
    passagem.Concluir();
    FSaldo = nullptr;
}

// "LN" is used for a company that is not under IFRS at the base date. Otherwise kind "0" gives
// "LS" and kind "1" gives "LF".
std::string TVornZeramentoLctoCtbBase::PegarTipoLancamento() {
    auto& ifrs = fw::ControleOpcaoIFRS(FSessao);
    ifrs.SetCodigoEmpresa(FEmpresa);
    if (!ifrs.GetEhOptanteIFRS() || ifrs.GetDATAOPCAO() > FDataBase) return "LN";
    if (FTipoSaldo == "0") return "LS";
    if (FTipoSaldo == "1") return "LF";
    return "LN";
}

// Gives the kind sent to the balance generator. A company without the IFRS option uses 0 whatever
// the panel chose, and a kind that cannot be read as a number also becomes 0.
int TVornZeramentoLctoCtbBase::PegarTipoSaldoCtb() {
    auto& ifrs = fw::ControleOpcaoIFRS(FSessao);
    ifrs.SetCodigoEmpresa(FEmpresa);
    if (!ifrs.GetEhOptanteIFRS()) return 0;
    try {
        return std::stoi(FTipoSaldo);
    } catch (const std::exception&) {
        return 0;
    }
}

// The control object belongs to the session and answers for the company and date last set, so both
// are set before each question.
bool TVornZeramentoLctoCtbBase::EhOptanteSPED() {
    auto& sped = fw::ControleSPEDContabil(FSessao);
    sped.SetCodigoEmpresa(FEmpresa);
    sped.SetDataFinal(FDataBase);
    return sped.GetEhOpSPEDCtb();
}

// Fills the three variables from the account's chart data and adds the complement typed on the
// panel. Model "Enc. [nomcon]", account "Vendas" and complement "anual" give "Enc. Vendas anual".
// An account outside the chart gives empty text, without the complement.
std::string TVornZeramentoLctoCtbBase::MontarComplHist(std::int64_t conta, std::string_view modelo) const {
    const auto it = FPlanoEspec.find(conta);
    if (it == FPlanoEspec.end()) return {};
    auto texto = SubstituirZeramento(std::string(modelo), "[NOMCON]", it->second.DescrConta);
    texto = SubstituirZeramento(texto, "[CLACON]", it->second.ClassifConta);
    texto = SubstituirZeramento(texto, "[APECON]", it->second.ApelidoConta);
    return texto + " " + FComplHistCtb;
}

std::string TVornZeramentoLctoCtbBase::ComplementoLinha(std::int64_t conta, std::string_view modelo) const {
    const auto texto = TemVariavelHistorico(modelo) ? MontarComplHist(conta, modelo)
                                                    : std::string(modelo) + " " + FComplHistCtb;
    // Removes the space left over when the model or the complement is empty.
    return fw::Trim(texto);
}

// Begins with a space because it is joined to the end of other messages; it is empty for "LN",
// where there is no kind to tell apart.
std::string TVornZeramentoLctoCtbBase::TextoTipoSaldo() {
    const auto tipo = PegarTipoLancamento();
    if (tipo == "LS") return " Tipo Saldo: Societário. ";
    if (tipo == "LF") return " Tipo Saldo: Fiscal. ";
    return {};
}

} // namespace vorn
