/*
 * Closes a company's managerial balances at a base date by writing, for each non-zero balance, a
 * row on the opposite side. ValidarDado must run first: it fills the fields the later steps read
 * and refuses dates outside the fiscal year or already closed. ExecutarProcesso then loads the
 * group natures and calls Zerar, once with currency 0 or once per establishment and currency pair.
 * Zerar has another process compute the balances and inserts the closing rows from its dataset.
 * All inserts of a run share one transaction.
 */
#include "core/closing_groups/managerial_closing/VornDPZeramentoLctoGer_U.h"

#include "core/closing_groups/managerial_closing/EmpresaZeramentoGer.h"
#include "core/closing_groups/managerial_closing/MensagensZeramentoGer.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseDPZeramentoLctoGer = "TVornDPZeramentoLctoGer";
// Class and tag together identify the generator's instance; Zerar creates it and
// LiberarGeradorZeramentoGer destroys it with the same two constants.
constexpr const char* kClasseGeradorZeramentoGer = "TVornDPGerarSaldoGerIndividual";
constexpr const char* kTagGeradorZeramentoGer = "ZeramentoGer";
// Despite its name this is the parameter to which the fiscal year errors are attached, not a text.
constexpr const char* kErroExercicioZeramentoGer = "pDataBase";

const fw::DeclaracaoProcesso kDeclDPZeramentoLctoGer{
    .caption = "Zeramento dos Saldos Gerenciais",
    .itens = {{.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
              fw::ItemDataConsulta("pDataBase", "Data Base"),
              {.alias = "pMoedaFuncional",
               .caption = "Moeda Funcional",
               .hint = "Informe se deseja realizar o zeramento para a moeda funcional",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
               .caption = "Zeramento dos Saldos Gerenciais",
               .ordem = 50}},
};

// ChecarExercicio picks these by position: start missing, end missing, date too early, date too
// late. Reordering them would swap the messages.
const std::vector<std::string> kMensagensExercicioZeramentoGer{
    "Data inicial do exercício social não informada na configuração contábil da empresa.",
    "Data final do exercício social não informada na configuração contábil da empresa.",
    "A data base é anterior ao início do exercício social da empresa.",
    "A data base é posterior ao fim do exercício social da empresa."};

// The generator's instance goes whatever happens, so a failed run leaves none behind.
struct LiberarGeradorZeramentoGer {
    ~LiberarGeradorZeramentoGer() {
        // A destructor is noexcept by default, so an exception leaving it would end the program,
        // even more so while another one is already unwinding the stack.
        try {
            fw::DestruirDM(kClasseGeradorZeramentoGer, kTagGeradorZeramentoGer);
        } catch (...) { // NOLINT(bugprone-empty-catch): freeing must not hide the run's own error
        }
    }
};

} // namespace

// Gives the side and the unsigned amount that bring a balance to zero. When nature and sign agree
// the side is -1, otherwise 1. With nature 1, a balance of 250 gives -1 and 250, and -250 gives 1
// and 250; with nature -1, 250 gives 1 and -250 gives -1. Zero counts as positive here, but Zerar
// skips zero balances before calling.
TMovimentoZeramentoGer MovimentoZeramentoGer(int naturezaGrupo, const fw::Decimal& saldo) {
    const bool devedor = saldo >= fw::Decimal{};
    const fw::Decimal valor = devedor ? saldo : -saldo;
    // A debit balance of a debit group closes with a credit; every other case follows from it.
    const int lado = (naturezaGrupo == 1) == devedor ? -1 : 1;
    return {.Natureza = lado, .Valor = valor};
}

TVornDPZeramentoLctoGer::TVornDPZeramentoLctoGer(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPZeramentoLctoGer) {}

TVornDPZeramentoLctoGer::~TVornDPZeramentoLctoGer() = default;

// Copies the parameters to fields and then checks them from the simplest to the ones that query
// the database. The last two checks depend on the order: they need a base date that is not null
// and an establishment text that FilterInterval accepts.
void TVornDPZeramentoLctoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto empresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    // A text that is no company number arrives as -1 and is left to ExigirEmpresa below.
    FCodigoEmpresa = CodigoEmpresaZeramentoGer(GetSessao(), empresa);
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    FMoedaFuncional = fw::Trim(Param("pMoedaFuncional").GetAsString()) == "1";
    if (FDataBase.IsNull()) throw fw::EnParam("pDataBase", std::string(msg::kZeramentoGerDataBaseInvalida));
    GetSessao().ExigirEmpresa(FCodigoEmpresa);
    // The selection becomes a condition: a text outside its grammar stops here.
    try {
        // Only the exception matters here, as the condition itself is built again where it is
        // used. Catching it ties the message to the establishment parameter.
        fw::FilterInterval("CODIGOESTAB", FCodigoEstab);
    } catch (const std::exception& e) {
        throw fw::EnParam("pCodigoEstab", e.what());
    }
    ChecarExercicio();
    ChecarZeramentoAnterior();
}

// The base date must lie within the company's fiscal year, both ends included: for a year ending
// 31/12/2024 that day passes and the next is refused. A company without a configuration row is
// treated like one whose start date is empty.
void TVornDPZeramentoLctoGer::ChecarExercicio() {
    const auto valores = fw::TnDMSQLDataSet(GetSessao().GetConexao())
                             .PegarValoresCampo("CFGEMPRESACTB", "DATAINICIALEXERC, DATAFINALEXERC",
                                                "CODIGOEMPRESA = :e", {fw::Variant(FCodigoEmpresa)});
    // Both references below may bind to this variable, so it has to live as long as they do.
    const fw::Variant nulo;
    const auto& inicio = valores.empty() ? nulo : valores[0];
    const auto& fim = valores.empty() ? nulo : valores[1];
    const auto& m = kMensagensExercicioZeramentoGer;
    if (inicio.IsNull()) throw fw::EnParam(kErroExercicioZeramentoGer, m[0]);
    if (fim.IsNull()) throw fw::EnParam(kErroExercicioZeramentoGer, m[1]);
    if (inicio.AsData() > FDataBase) throw fw::EnParam(kErroExercicioZeramentoGer, m[2]);
    if (fim.AsData() < FDataBase) throw fw::EnParam(kErroExercicioZeramentoGer, m[3]);
}

// Looks in the same Tabela() that Zerar inserts into, for the exact base date and the chosen
// establishments. One earlier row is enough to refuse the run, whatever its origin, so a typed or
// imported row blocks it as well. A closing on another date does not.
void TVornDPZeramentoLctoGer::ChecarZeramentoAnterior() {
    const auto condicao = "CODIGOEMPRESA = :e and DATAZERAGER = :d" +
                          fw::FilterInterval("CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true);
    if (fw::TnDMSQLDataSet(GetSessao().GetConexao())
            .PegarTemRegistro(Tabela(), "CODIGOEMPRESA", condicao,
                              {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)}))
        throw fw::EnParam("pDataBase", std::string(msg::kZeramentoGerJaExiste));
}

void TVornDPZeramentoLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Zerar adds to this counter on every call, so it is reset once per run and not inside Zerar.
    FTotalRegistros = 0;
    auto& con = GetSessao().GetConexao();
    // Sets the company on the shared accounting control, which Zerar later asks for account data
    // by account number alone.
    fw::ControleCTB().SetCodigoEmpresa(FCodigoEmpresa);
    try {
        fw::Transacao transacao(con);
        // Natures are read before any balance is closed, so a bad configuration stops the run
        // before the first insert.
        LerNaturezas();
        if (!FMoedaFuncional) {
            Zerar(FCodigoEstab, 0);
        } else {
            // Each pair gets its own generator run because a run takes a single currency. The
            // whole list goes along with the pair, since the share of establishment 1 depends on
            // the others.
            const auto pares = LerPares();
            for (const auto& par : pares)
                Zerar(EstabsDoPar(par, pares), par.CodigoMoeda);
        }
        // Reached only when every Zerar call has returned, so a failure in a later pair never
        // leaves the earlier ones confirmed.
        transacao.Confirmar();
    } catch (const fw::EnParam&) {
        // Parameter errors, such as the one from LerPares, pass on to the caller with their
        // parameter. This handler has to stand before the general one, which reports a failure as
        // a message and returns.
        throw;
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro, std::string(msg::kZeramentoGerFalhou) + e.what());
        return;
    }
    Msg(fw::TipoMensagem::Sucesso,
        std::string(msg::kZeramentoGerConcluido) + std::to_string(FTotalRegistros));
}

// Loads the nature of the nine cost centre groups into FNaturezaCentroCusto, group 1 at index 0,
// and then checks the groups in use.
void TVornDPZeramentoLctoGer::LerNaturezas() {
    std::string campos;
    for (int g = 1; g <= 9; ++g)
        campos += fmt::format("{}NATURGRUPO{}", g > 1 ? ", " : "", g);
    const auto valores =
        fw::TnDMSQLDataSet(GetSessao().GetConexao())
            .PegarValoresCampo("CFGCENTROCUSTO", campos, "CODIGOEMPRESA = :e", {fw::Variant(FCodigoEmpresa)});
    // Clears what an earlier run left, so a group that is null in this company's configuration, or
    // a missing configuration row, stays without a nature.
    FNaturezaCentroCusto.fill(std::nullopt);
    for (std::size_t g = 0; g < valores.size() && g < FNaturezaCentroCusto.size(); ++g)
        if (!valores[g].IsNull()) FNaturezaCentroCusto[g] = static_cast<int>(valores[g].AsInt64());
    // The generator leaves the balances of a group without nature at zero: such a group would go unclosed
    // without a word, so every group the company's cost centres use must have one.
    const auto grupos =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select distinct substr(CLASSIFCENTROCUSTO, 1, 1) GRUPO from CENTROCUSTO "
                        "where CODIGOEMPRESA = :e order by 1",
                        {fw::Variant(FCodigoEmpresa)});
    // The returned nature is ignored: the call is made because it throws for a group whose nature
    // is neither 1 nor -1. Groups that no cost centre uses may stay unset.
    for (const auto& l : grupos->Linhas())
        if (!l[0].IsNull()) NaturezaDoGrupo(l[0].AsString());
}

// The group is the first digit of the classification (1 when it is not a digit); only natures 1 and -1
// close a balance, any other stops the run naming the group.
int TVornDPZeramentoLctoGer::NaturezaDoGrupo(const std::string& classif) const {
    // "4.1.02" gives group 4, index 3 of the array. An empty text, a letter or a leading 0 all
    // fall to group 1, so the index stays within 0 to 8.
    const int grupo = !classif.empty() && classif[0] >= '1' && classif[0] <= '9' ? classif[0] - '0' : 1;
    const auto natureza = FNaturezaCentroCusto[static_cast<std::size_t>(grupo - 1)];
    // A group without a nature holds nullopt, which differs from both numbers and so throws too;
    // the dereference below therefore always has a value.
    if (natureza != 1 && natureza != -1)
        throw fw::ENError(fmt::format("A natureza do grupo {} da configuração de centro de custo não é "
                                      "Devedora (1) nem Credora (-1).",
                                      grupo));
    return *natureza;
}

// Lists the chosen establishments with a functional currency in force on the base date, together
// with that currency. The period includes both ends, and an empty end date means it is still open.
std::vector<TVornDPZeramentoLctoGer::TEstabMoedaZeramentoGer> TVornDPZeramentoLctoGer::LerPares() {
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select O.CODIGOESTAB, O.CODIGOMOEDA from OPCAOMOEDAFUNCIONAL O where O.CODIGOEMPRESA = "
        ":pCodigoEmpresa" +
            fw::FilterInterval("O.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
            " and O.CODIGOMOEDA is not null and O.DATAINICIAL <= :pDataBase and (O.DATAFINAL >= :pDataBase "
            "or O.DATAFINAL is null) group by O.CODIGOESTAB, O.CODIGOMOEDA order by O.CODIGOESTAB",
        {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)});
    std::vector<TEstabMoedaZeramentoGer> pares;
    for (rs->First(); !rs->Eof(); rs->Next())
        pares.push_back({static_cast<int>(rs->FieldByName("CODIGOESTAB").AsInt64()),
                         static_cast<int>(rs->FieldByName("CODIGOMOEDA").AsInt64())});
    // Without any pair there would be nothing to close, so the run stops and the message gives the
    // menu path of the screen that holds the option.
    if (pares.empty())
        throw fw::EnParam("pMoedaFuncional", std::string(msg::kZeramentoGerSemMoedaFuncional) +
                                                 fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}),
                                                                   "actTVornDMOpcaoMoedaFuncional"));
    return pares;
}

// The head office closes, in its currency, the chosen establishments that keep no currency of their own.
std::string TVornDPZeramentoLctoGer::EstabsDoPar(const TEstabMoedaZeramentoGer& par,
                                                 const std::vector<TEstabMoedaZeramentoGer>& pares) {
    // Say establishments 1, 2 and 3 are chosen and only 1 and 3 have a currency: the pair of 3
    // closes "3", and the pair of 1 closes "1;2". No establishment is then closed twice.
    if (par.CodigoEstab != 1) return std::to_string(par.CodigoEstab);
    const bool outros =
        std::ranges::any_of(pares, [](const TEstabMoedaZeramentoGer& p) { return p.CodigoEstab != 1; });
    // With establishment 1 as the only one with a currency, nothing has to be left out, so the
    // user's selection goes on unchanged.
    if (!outros) return FCodigoEstab;
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select E.CODIGOESTAB from ESTAB E where E.CODIGOEMPRESA = :pCodigoEmpresa" +
            fw::FilterInterval("E.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
            " and not exists (select 1 from OPCAOMOEDAFUNCIONAL O where O.CODIGOEMPRESA = E.CODIGOEMPRESA "
            "and O.CODIGOESTAB = E.CODIGOESTAB and O.DATAINICIAL <= :pDataBase and (O.DATAFINAL >= "
            ":pDataBase or O.DATAFINAL is null)) order by E.CODIGOESTAB",
        {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)});
    // Establishment 1 is put in at the start and skipped in the loop, so it appears exactly once
    // whether or not the query returns it.
    std::string estabs = "1";
    for (rs->First(); !rs->Eof(); rs->Next())
        if (const auto codigo = rs->FieldByName("CODIGOESTAB").AsInt64(); codigo != 1)
            estabs += ";" + std::to_string(codigo);
    return estabs;
}

// Runs the generator for the given establishments and currency, then inserts a closing row for
// each balance that qualifies. Currency 0 is what the national closing passes. It neither opens
// nor confirms a transaction; that belongs to ExecutarProcesso.
void TVornDPZeramentoLctoGer::Zerar(const std::string& estabs, int moeda) {
    // Declared first so that it is destroyed last, after the statement and the references into the
    // generator's dataset are done with. It also frees the instance before the next pair creates
    // one under the same tag.
    LiberarGeradorZeramentoGer liberar;
    auto& gerador =
        fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGeradorZeramentoGer, nullptr, kTagGeradorZeramentoGer);
    gerador.LimparParamsINI();
    // Start and end date receive this same text, so the generator is asked for the base date
    // alone.
    const auto data = FDataBase.ToString();
    gerador.AplicarTextos({{"pCodigoEmpresa", std::to_string(FCodigoEmpresa)},
                           {"pCodigoEstab", estabs},
                           {"pCodigoCentroCusto", " "},
                           {"pClassifCentroCusto", " "},
                           {"pContaCtb", " "},
                           {"pClassifContaCtb", " "},
                           {"pDataInicial", data},
                           {"pDataFinal", data},
                           {"pCodigoMoeda", std::to_string(moeda)},
                           {"pRelacionarEstab", "1"},
                           {"pTipoAgruparData", "0"},
                           {"pTipoMesclarPlano", "1"},
                           {"pConsiderarFiltroLctoCtb", "0"},
                           {"pListarContasMovimentoZero", "1"},
                           {"pListarSinteticasSemAnaliticas", "0"}});
    gerador.Executar();
    auto& cds = gerador.Componente<fw::TnClientDataSet>("nClientDataSet");

    // Both forms bind the same seven values. The national one adds ORIGEMDADO as the literal 1,
    // the code for an automatic closing; the functional currency table has no such column.
    auto insert = GetSessao().GetConexao().Preparar(
        "insert into " + Tabela() +
        " (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER" +
        (FMoedaFuncional ? ")" : ", ORIGEMDADO)") +
        " values (:pCodigoEmpresa, :pCodigoEstab, :pDataZeraGer, :pCodigoCentroCusto, :pContaCtb, "
        ":pNaturLctoGer, :pValorZeraGer" +
        (FMoedaFuncional ? ")" : ", 1)"));
    auto& estab = cds.FieldByName("CODIGOESTAB");
    auto& centro = cds.FieldByName("CODIGOCENTROCUSTO");
    auto& conta = cds.FieldByName("CONTACTB");
    auto& classif = cds.FieldByName("CLASSIFCONTA");
    auto& saldo = cds.FieldByName("SALDOATUAL");
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<int>(cds.RecordCount()), std::string(msg::kZeramentoGerExecutando));
    auto& contas = fw::ControleCTB();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        progresso.Avancar(1, std::string(msg::kZeramentoGerExecutando));
        // Rows without an establishment, cost centre or account could not fill the key of the
        // closing table, and a zero balance has nothing to close.
        if (estab.IsNull() || estab.AsInt64() == 0 || centro.IsNull() || conta.IsNull() || saldo.IsNull() ||
            saldo.AsDecimal().IsZero())
            continue;
        const auto dados = contas.DadosConta(conta.AsInt64());
        // Accounts that the accounting control does not know are passed over, as are those whose
        // TipoGrupo is not 3.
        if (!dados || dados->TipoGrupo != 3) continue;
        // The group comes from the first character of the row's CLASSIFCONTA. A group without a
        // valid nature throws here and ends the whole run.
        const auto movimento = MovimentoZeramentoGer(NaturezaDoGrupo(classif.AsString()), saldo.AsDecimal());
        // The values follow the order of the placeholders in the insert, so a column added there
        // needs its value at the same position here.
        insert->BindTodos({fw::Variant(FCodigoEmpresa), estab.Value(), fw::Variant(FDataBase), centro.Value(),
                           conta.Value(), fw::Variant(movimento.Natureza), fw::Variant(movimento.Valor)});
        insert->Executar();
        ++FTotalRegistros;
    }
}

// Runs during static initialisation, after the declaration above has been built, since both stand
// in the same source.
static const fw::RegistrarClasse<TVornDPZeramentoLctoGer> regDPZeramentoLctoGer{
    kClasseDPZeramentoLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPZeramentoLctoGer, kClasseDPZeramentoLctoGer)};

} // namespace vorn
