/*
 * Writes one posting window, an initial and a final date, into the accounting settings of the
 * listed companies and, on request, into the establishment settings of other modules. ValidarDado
 * checks the dates and the code lists; ExecutarProcesso then gathers the parameters in an Execucao
 * and does all the writing in one transaction. LimitarContabilidade goes first, and its result
 * decides whether the other modules are visited. Companies and establishments that cannot take the
 * window are reported as inconsistencies and passed over, so they do not stop the rest.
 */
#include "core/entry_utilities/registers/VornDPDefLctoUsu_U.h"

#include "core/entry_utilities/registers/MensagensLimiteUsuario.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ConfiguracaoEstabIrmaos.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPDefLctoUsu = "TVornDPDefLctoUsu";
// These aliases link the items of the declaration to the code that reads them and to the item an
// EnParam points at, so both sides must use the same constant.
constexpr const char* kParamEmpresa = "pCodigoEmpresa";
constexpr const char* kParamDataInicial = "pDataInicial";
constexpr const char* kParamDataFinal = "pDataFinal";
constexpr const char* kParamModulos = "pModulosExtras";
constexpr const char* kParamEstab = "pCodigoEstab";
constexpr const char* kParamZeramento = "pZeramento";

// The establishments start disabled and not required because no module is chosen at first; the
// handler set in the constructor switches them. The module values 1, 2 and 3 are the ones
// LimiteModulosExtras tests. The hidden closing flag defaults to "0" and is not saved, so one
// run's flag does not carry over to the next.
const fw::DeclaracaoProcesso kDeclDPDefLctoUsu{
    .caption = "Definir Limites de Lançamentos para Usuários",
    .itens = {{.alias = kParamEmpresa,
               .caption = "Empresa",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 1},
              {.alias = kParamDataInicial,
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 2},
              {.alias = kParamDataFinal,
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 3},
              {.alias = kParamModulos,
               .caption = "Módulos",
               .hint = "Informe os módulos em que também serão definidos os limites de lançamentos para "
                       "usuários",
               .tipo = TipoItemParam::CheckList,
               .listaValores = "Fiscal - Movimentos(Entradas/Saídas)=1;Fiscal - Duplicatas=2;Controle de "
                               "Tributos - Débitos=3",
               .posicao = 4},
              {.alias = kParamEstab,
               .caption = "Estabelecimentos",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB",
               .habilitado = false,
               .posicao = 5},
              {.alias = kParamZeramento,
               .tipo = TipoItemParam::Oculto,
               .padrao = "0",
               .salvar = false,
               .posicao = 6}},
    .menus = {{.categoria = "50 Configurações",
               .caption = "Definir Limites de Lançamentos para Usuários",
               .ordem = 60}},
};

// The outer join keeps companies without accounting settings in the result with null dates, so
// they can be reported instead of silently missing. The text ends in WHERE and needs a condition
// that is not empty.
constexpr const char* kSqlEmpresasDefLctoUsu =
    "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA, CE.DATAINICIALEXERC, CE.DATAFINALEXERC FROM EMPRESA E LEFT "
    "OUTER JOIN CFGEMPRESACTB CE ON E.CODIGOEMPRESA = CE.CODIGOEMPRESA WHERE ";

constexpr const char* kSqlJanelaCtbDefLctoUsu =
    "UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = :pInicio, DATAFINALLCTOUSU = :pFim WHERE CODIGOEMPRESA = "
    ":pEmpresa";

constexpr const char* kSqlEstabsDefLctoUsu =
    "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA, ES.CODIGOESTAB, ES.APELIDOESTAB FROM EMPRESA E JOIN ESTAB ES ON "
    "E.CODIGOEMPRESA = ES.CODIGOEMPRESA WHERE ";

// The window columns of one module's table; names are this unit's literals.
struct JanelaModulo {
    const char* tabela;
    const char* colunaInicio;
    const char* colunaFim;
    // Tells whether the establishment has a settings row to update; the arguments are the company
    // and then the establishment.
    bool (*configurado)(fw::Conexao&, int, int);
    const char* mensagem;
    const char* sufixo;
};

const JanelaModulo kFiscalMovimentos{"CFGESTABFIS",
                                     "DATAINICIALLCTOUSU",
                                     "DATAFINALLCTOUSU",
                                     fw::ChecarConfiguracaoEstabFis,
                                     msg::PraelSDefLimitesNaoConfigurados,
                                     " - Fiscal"};
// Same table as the movements but another pair of columns, so both windows can be set in one run
// without overwriting each other.
const JanelaModulo kFiscalDuplicatas{"CFGESTABFIS",
                                     "DATAINICIALDUPUSU",
                                     "DATAFINALDUPUSU",
                                     fw::ChecarConfiguracaoEstabFis,
                                     msg::PraelSDefLimitesNaoConfigurados,
                                     " - Fiscal"};
const JanelaModulo kControleTributos{"CFGESTABCTR",
                                     "DATAINICIALUSU",
                                     "DATAFINALUSU",
                                     fw::ChecarConfiguracaoEstabCtr,
                                     msg::DrubSDefLimitesNaoConfigurados,
                                     " - Controle de Tributos"};

// The model is only known at run time, so its placeholders are matched with the arguments when the
// call is made and not by the compiler.
std::string FormatarDefLctoUsu(std::string_view modelo, const auto&... args) {
    return fmt::format(fmt::runtime(modelo), args...);
}

// The condition on the codes of an item's text; a text the grammar refuses is an error on that item.
std::string CondicaoDefLctoUsu(const std::string& coluna, const std::string& texto, const char* alias,
                               bool comAnd) {
    try {
        return fw::FilterInterval(coluna, texto, fw::TipoFiltro::Numerico, comAnd);
    } catch (const fw::ENError& e) {
        // Turns the general error into one tied to the parameter, which lets the caller show which
        // field holds the refused text.
        throw fw::EnParam(alias, e.what());
    }
}

} // namespace

// A snapshot of the parameters, taken once per run, so that every step works with the same dates
// and lists.
struct TVornDPDefLctoUsu::Execucao {
    std::string empresas;
    fw::Data inicio;
    fw::Data fim;
    bool zeramento = false;
    std::vector<std::string> modulos;
    std::string estabs;
};

TVornDPDefLctoUsu::TVornDPDefLctoUsu(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPDefLctoUsu) {
    // The establishments matter only while another module is chosen.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        // The handler is called for changes to other parameters as well; only the module list
        // matters here.
        if (!fw::MesmoTexto(item.Alias(), kParamModulos)) return;
        const bool comModulo = !fw::Trim(item.GetAsString()).empty();
        auto& estab = Param(kParamEstab);
        // Enabled and required move together: choosing a module demands an establishment list, and
        // clearing the choice lifts the demand and closes the field again.
        estab.SetHabilitado(comModulo);
        estab.SetRequerido(comModulo);
    });
}

void TVornDPDefLctoUsu::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Equal dates are refused too: 01/03 to 01/03 stops here, while 01/03 to 02/03 passes.
    if (Param(kParamDataInicial).GetAsDate() >= Param(kParamDataFinal).GetAsDate())
        throw fw::EnParam(kParamDataInicial, msg::VornSDefLimitesDatasInvalidas);
    // Code lists the grammar refuses stop the run before anything is written.
    CondicaoDefLctoUsu("E.CODIGOEMPRESA", Param(kParamEmpresa).GetAsString(), kParamEmpresa, false);
    // The returned conditions are discarded; both calls are made for the error they raise on a bad
    // list. The text is turned into a condition again when the queries are built.
    CondicaoDefLctoUsu("ES.CODIGOESTAB", Param(kParamEstab).GetAsString(), kParamEstab, false);
}

void TVornDPDefLctoUsu::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The closing flag is on only when the trimmed text is exactly "1"; an empty or different text
    // leaves it off.
    Execucao e{.empresas = fw::Trim(Param(kParamEmpresa).GetAsString()),
               .inicio = Param(kParamDataInicial).GetAsDate(),
               .fim = Param(kParamDataFinal).GetAsDate(),
               .zeramento = fw::Trim(Param(kParamZeramento).GetAsString()) == "1",
               .estabs = fw::Trim(Param(kParamEstab).GetAsString())};
    for (const auto& m : Param(kParamModulos).Marcados())
        e.modulos.push_back(fw::Trim(m));

    auto& con = GetSessao().GetConexao();
    bool achou = false;
    try {
        // One transaction covers accounting and the extra modules, and Confirmar is reached only
        // when both have finished, so a failure in a later module also keeps the earlier windows
        // from being confirmed.
        fw::Transacao transacao(con);
        achou = LimitarContabilidade(e);
        // When no company was found the modules are left out, and the closing message at the end
        // is not given either.
        if (achou) LimiteModulosExtras(e);
        transacao.Confirmar();
    } catch (const fw::EnParam&) {
        // Must stand before the general handler, which would replace the parameter error with a
        // text no longer tied to its field.
        throw;
    } catch (const std::exception& erro) {
        // The same text goes to the process messages and into the exception, so the log and the
        // caller report the same failure.
        const auto texto = FormatarDefLctoUsu(msg::VornSDefLimitesFalhou, erro.what());
        Msg(fw::TipoMensagem::Erro, texto);
        throw fw::ENError(texto);
    }
    if (achou) Msg(fw::TipoMensagem::Informacao2, "Operação concluída!");
}

// Returns whether the list matched any company, not whether a window was written: it is true even
// if every company found ends up reported as an inconsistency.
bool TVornDPDefLctoUsu::LimitarContabilidade(const Execucao& e) {
    auto& con = GetSessao().GetConexao();
    const auto condicao = CondicaoDefLctoUsu("E.CODIGOEMPRESA", e.empresas, kParamEmpresa, false);
    // An empty condition would leave the query ending in a bare WHERE, so the run stops here
    // without touching a company.
    if (condicao.empty()) return false;
    const auto empresas =
        con.ExecuteQuery(std::string(kSqlEmpresasDefLctoUsu) + condicao + " ORDER BY E.CODIGOEMPRESA");
    if (empresas->RecordCount() == 0) return false;
    Progresso().Iniciar(static_cast<std::int64_t>(empresas->RecordCount()), "Definindo limites...");
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        const auto nome = empresas->Valor(i, 1).AsString();
        const auto inicioExerc = empresas->Valor(i, 2);
        const auto fimExerc = empresas->Valor(i, 3);
        // A null start of the fiscal year covers both a company without a settings row and one
        // whose row lacks the date.
        if (inicioExerc.IsNull()) {
            Msg(fw::TipoMensagem::Inconsistencia,
                FormatarDefLctoUsu(std::string(msg::VornSDefLimitesEmpNaoConfigurada) + " - Contabilidade",
                                   empresa, nome));
        } else if (e.inicio >= inicioExerc.AsData() && !fimExerc.IsNull() && e.fim <= fimExerc.AsData()) {
            // Reached only when the whole window lies inside the fiscal year, limits included. For
            // a year from 01/01/2024 to 31/12/2024, 01/12/2024 to 31/12/2024 is written, while
            // 01/12/2024 to 31/01/2025 is reported, as is any window when the year's end is null.
            con.ExecuteDirect(kSqlJanelaCtbDefLctoUsu, {Variant(e.inicio), Variant(e.fim), Variant(empresa)});
            // Every session's posting-window cache rereads the company once this commits.
            con.DepoisConfirmar([empresa] { fw::TnUtilCtb::NotificarAlteracao(empresa); });
        } else {
            Msg(fw::TipoMensagem::Inconsistencia,
                FormatarDefLctoUsu(std::string(msg::VornSDefLimitesDatasForaintervalo) + " - Contabilidade",
                                   empresa, nome));
        }
        // Advances for reported companies as well, so the progress reaches the total announced at
        // the start.
        Progresso().Avancar();
    }
    return true;
}

void TVornDPDefLctoUsu::LimiteModulosExtras(const Execucao& e) {
    const auto escolhido = [&](std::string_view m) {
        return std::find(e.modulos.begin(), e.modulos.end(), m) != e.modulos.end();
    };
    // The choices are independent tests and not alternatives: with 1 and 3 marked, the movements
    // and the tax control are written and the duplicates are left alone.
    if (escolhido("1")) LimitaFiscal(e, 1);
    if (escolhido("2")) LimitaFiscal(e, 2);
    if (escolhido("3")) LimitaControleTributos(e);
}

namespace {

// Shared by the three module windows; what differs between them, from table and columns to check
// and message, comes in through the JanelaModulo.
void LimitarModuloDefLctoUsu(fw::TnDMPowerParam& processo, fw::Conexao& con, const std::string& empresas,
                             const std::string& estabs, fw::Data inicio, fw::Data fim, bool zeramento,
                             const JanelaModulo& modulo) {
    // The first condition follows WHERE directly and is built without a leading AND; the second
    // asks for one, so that an establishment must match both lists.
    const auto sqlEstabs = std::string(kSqlEstabsDefLctoUsu) +
                           CondicaoDefLctoUsu("E.CODIGOEMPRESA", empresas, kParamEmpresa, false) +
                           CondicaoDefLctoUsu("ES.CODIGOESTAB", estabs, kParamEstab, true) +
                           " ORDER BY E.CODIGOEMPRESA, ES.CODIGOESTAB";
    const auto lista = con.ExecuteQuery(sqlEstabs);
    // Only the table and column names are placed in the text, since SQL cannot bind them as
    // parameters; dates and codes stay bound. With the closing flag on, a row that has even one of
    // its two dates keeps what it has.
    auto sql = fmt::format("UPDATE {} SET {} = :pInicio, {} = :pFim WHERE CODIGOEMPRESA = :pEmpresa AND "
                           "CODIGOESTAB = :pEstab",
                           modulo.tabela, modulo.colunaInicio, modulo.colunaFim);
    // The closing opens the next window only where the module has none yet.
    if (zeramento)
        sql += fmt::format(" AND {} IS NULL AND {} IS NULL", modulo.colunaInicio, modulo.colunaFim);
    for (std::size_t i = 0; i < lista->RecordCount(); ++i) {
        const int empresa = lista->Valor(i, 0).AsInt();
        const int estab = lista->Valor(i, 2).AsInt();
        // Checked for each establishment, so one without settings is reported and the loop goes on
        // to the next.
        if (modulo.configurado(con, empresa, estab)) {
            con.ExecuteDirect(sql, {Variant(inicio), Variant(fim), Variant(empresa), Variant(estab)});
        } else {
            // The company code is padded to four digits: company 12 named Alfa with establishment
            // Matriz reads "0012   Alfa - Matriz".
            const auto estabTexto = fmt::format("{:04}   {} - {}", empresa, lista->Valor(i, 1).AsString(),
                                                lista->Valor(i, 3).AsString());
            processo.Msg(fw::TipoMensagem::Inconsistencia,
                         FormatarDefLctoUsu(std::string(modulo.mensagem) + modulo.sufixo, estabTexto));
        }
    }
}

} // namespace

// A tipoLimite of 2 selects the duplicates window; any other value falls to the movements window.
void TVornDPDefLctoUsu::LimitaFiscal(const Execucao& e, int tipoLimite) {
    LimitarModuloDefLctoUsu(*this, GetSessao().GetConexao(), e.empresas, e.estabs, e.inicio, e.fim,
                            e.zeramento, tipoLimite == 2 ? kFiscalDuplicatas : kFiscalMovimentos);
}

void TVornDPDefLctoUsu::LimitaControleTributos(const Execucao& e) {
    LimitarModuloDefLctoUsu(*this, GetSessao().GetConexao(), e.empresas, e.estabs, e.inicio, e.fim,
                            e.zeramento, kControleTributos);
}

// The menu actions come from the same declaration the constructor uses, so the caption and the
// menu position are defined in one place.
static const fw::RegistrarClasse<TVornDPDefLctoUsu> regDPDefLctoUsu{
    kClasseDPDefLctoUsu, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPDefLctoUsu, kClasseDPDefLctoUsu)};

} // namespace vorn
