/*
 * Reclassifies a standard chart and then the charts of the companies that use it. ExecutarProcesso
 * handles the assets first and the liabilities second; on each side the standard chart moves
 * first, then each company's, and the accounts marked for deletion go last. The field
 * empresaAtual_ tells the shared steps which chart they work on: 0 is PLANOPADRAO, any other value
 * is that company's PLANOESPEC. Each company has a transaction of its own, so a failure there is
 * logged, sets falhou_ and lets the next company proceed.
 */
#include "core/chart_conversion/VornDPCorrigirClassifContabilPadrao_U.h"

#include "core/chart_conversion/VornDPCorrigirClassifContabilEspec_U.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

// Like the company variant's builder, but searching the standard chart's accounts and with the
// item type open, because the permanent group is a single code and not a list.
fw::ItemParam ContasCCP(const char* alias, const char* caption,
                        fw::TipoItemParam tipo = fw::TipoItemParam::Inclusao) {
    return {
        .alias = alias, .caption = caption, .tipo = tipo, .dicionario = "CONTACTBPADRAO", .requerido = true};
}

std::vector<fw::ItemParam> ItensCorrigirClassifContabilPadrao() {
    auto itens = ItensCorrigirClassifContabil(
        [](const char* alias, const char* caption) { return ContasCCP(alias, caption); },
        ContasCCP("pCoigoContGrupoAtivoPerm", "Código Contábil do Grupo Ativo Permanente",
                  fw::TipoItemParam::Inteiro));
    // The plan code goes to the front of the items; the filters set in DepoisConfigurar read it to
    // narrow the account searches.
    itens.insert(itens.begin(), {.alias = "pCodigoPlanoPadrao",
                                 .caption = "Código do plano padrão",
                                 .dicionario = "CODIGOPADRAO",
                                 .requerido = true});
    return itens;
}

// The items come from a function and not a literal list because the plan code has to be inserted
// into the shared set.
const fw::DeclaracaoProcesso kDeclDPCorrigirClassifContabilPadrao{
    .caption = "Manutenção das Classificações Contábeis Plano Padrão",
    .itens = ItensCorrigirClassifContabilPadrao(),
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Manutenção das Classificações Contábeis Plano Padrão",
               .ordem = 130}},
};

// Pads a code with zeros to six digits for the messages: 42 becomes "000042".
std::string SeisCCP(std::int64_t n) {
    return fw::PreencherEsquerda(std::to_string(n), 6, '0');
}

} // namespace

TVornDPCorrigirClassifContabilPadrao::TVornDPCorrigirClassifContabilPadrao(fw::Sessao& s)
    : TVornDPCorrigirClassifContabil(s, kDeclDPCorrigirClassifContabilPadrao) {}

void TVornDPCorrigirClassifContabilPadrao::DepoisConfigurar() {
    TVornDPCorrigirClassifContabil::DepoisConfigurar();
    // Returns a function and not a finished text, so the plan code is read when the filter is used
    // and follows what the user has typed. With plan 3 and group "1" it gives "CLASSIFCONTA LIKE
    // '1%' AND CODIGOPADRAO = 3"; with no plan the second half is left off. It captures this
    // object, which must outlive the filter.
    const auto filtro = [this](const char* grupo) {
        return [this, grupo] {
            std::string f = fmt::format("CLASSIFCONTA LIKE '{}%'", grupo);
            const auto padrao = fw::InteiroOuZero(Param("pCodigoPlanoPadrao").GetAsString());
            if (padrao != 0) f += fmt::format(" AND CODIGOPADRAO = {}", padrao);
            return f;
        };
    };
    Param("pCoigoContGrupoAtivoPerm").SetFiltroExtra(filtro("1"));
    Param("pContasAtivoExcluir").SetFiltroExtra(filtro("1"));
    Param("pContasPassivoExcluir").SetFiltroExtra(filtro("2"));
}

bool TVornDPCorrigirClassifContabilPadrao::ExisteContaCtb(int padrao, std::int64_t conta) {
    return fw::TnDMSQLDataSet(GetSessao().GetConexao())
        .PegarTemRegistro("PLANOPADRAO", "CODIGOPADRAO", "CODIGOPADRAO = :p AND CONTACTB = :c",
                          {Variant(padrao), Variant(conta)});
}

// Both sides are mandatory here, and both codes must be new to the plan: InserirContaCtb inserts
// without looking, so this is where an existing code is stopped. In this variant ContaPadrao is
// the plan code.
void TVornDPCorrigirClassifContabilPadrao::ValidarDado() {
    TVornDPCorrigirClassifContabil::ValidarDado();
    ContaPadrao = Param("pCodigoPlanoPadrao").GetAsInteger();
    ContaCtbAtivo = Param("pCodigoContabilAtivoNReali").GetAsInt64();
    ContaCtbPassivo = Param("pCodigoContabilPassivoNReali").GetAsInt64();
    LerListasPainel();
    if (ExisteContaCtb(ContaPadrao, ContaCtbAtivo))
        throw fw::EnParam(
            "pCodigoContabilAtivoNReali",
            "O código contábil do ativo não realizável deve ser um código não existente no plano!");
    if (ExisteContaCtb(ContaPadrao, ContaCtbPassivo))
        throw fw::EnParam(
            "pCodigoContabilPassivoNReali",
            "O código contábil do passivo não realizável deve ser um código não existente no plano!");
    // Needed besides the two lookups above: a code that is new to the plan passes both of them,
    // yet typed on both sides it would be inserted twice.
    if (ContaCtbAtivo == ContaCtbPassivo)
        throw fw::EnParam("pCodigoContabilAtivoNReali",
                          "As contas contábeis do ativo e do passivo não podem possuir o mesmo código!");
}

void TVornDPCorrigirClassifContabilPadrao::ExecutarProcesso() {
    // Calls the grandparent directly, stepping over the process of the intermediate class, because
    // this variant has its own sequence for one standard chart and many companies.
    fw::TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg("Tem certeza que deseja executar o processo?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "CorrigirClassifContabilConfirma") != 0) {
        MsgTree(0, "Cancelado pelo usuário!");
        return;
    }
    // State left by an earlier run of the same object is reset before any step reads it; -1 stands
    // for a message node not yet created.
    noExcluidas_ = -1;
    falhou_ = false;
    empresaAtual_ = 0;
    // Clears the caches when the method ends, by return or by exception. They belong to one plan:
    // kept for a later run with another plan code, they would supply the wrong classifications and
    // companies.
    struct Limpar {
        TVornDPCorrigirClassifContabilPadrao& p;
        ~Limpar() {
            p.FClassifContas.clear();
            p.classifCarregadas_ = false;
            p.empresas_.clear();
            p.empresasCarregadas_ = false;
            p.empresaAtual_ = 0;
        }
    } limpar{*this};
    auto& progresso = Progresso();
    // Four steps are two sides times two stages, the standard chart and the company charts,
    // matching the two Avancar calls in the lambda below.
    progresso.Iniciar(4, "Atualizando Planos");
    {
        // Both accounts are inserted together or not at all. They get provisional classifications,
        // 1.9998 and 1.9999, and keep them while the groups move; AtualizarContasCTB writes the
        // real ones at the end.
        fw::Transacao tr(GetSessao().GetConexao());
        InserirContaCtb(ContaCtbAtivo, "1.9998", 1);
        InserirContaCtb(ContaCtbPassivo, "1.9999", -1);
        tr.Confirmar();
    }
    // The messages already name the final classification, although the rows still hold the
    // provisional one at this point.
    MsgTree(5, TextoNovaConta(ContaCtbAtivo, ClassifGrupoAtivo));
    MsgTree(5, TextoNovaConta(ContaCtbPassivo, ClassifGrupoPassivo));
    // One side from start to end. The first PegarContas call loads the group classifications
    // before anything has moved, and the company stage looks its groups up in that same map.
    // Deletion comes last, once the groups have been moved.
    const auto lado = [&](const char* titulo, const char* nome, const std::vector<std::string>& grupos,
                          const std::string& classif, const std::vector<std::string>& excluir) {
        progresso.Avancar(1, fmt::format("Atualizando Contas do {} - Plano Padrão", nome));
        const int no = MsgTree(1, titulo);
        auto lista = PegarContas(ContaPadrao, grupos);
        if (!lista.empty()) ReclassificarContas(classif, lista, no);
        progresso.Avancar(1, fmt::format("Atualizando Contas do {} - Planos Específicos", nome));
        CarregarEmpresas();
        ReclassificarPlanosEspec(grupos, classif, no);
        ExcluirContas(excluir);
    };
    lado("Contas Ativo", "Ativo", GruposMudarAtivo, ClassifGrupoAtivo, ContasAtivoExcluir);
    lado("Contas Passivo", "Passivo", GruposMudarPassivo, ClassifGrupoPassivo, ContasPassivoExcluir);
    // Runs after both sides, since it replaces the provisional classifications of the two new
    // accounts.
    AtualizarContasCTB();
    // Each chart went on its own: what was cancelled is listed above, and the run does not end as done.
    if (falhou_)
        MsgTree(0, "Processo concluído com alterações canceladas: confira os planos listados acima.");
    else
        MsgTree(5, "Concluído");
}

// Loads the companies that follow this plan, once per run. A separate flag records the load
// because an empty list is a valid result and would otherwise be queried again. The inner join
// leaves out configurations without a company record.
void TVornDPCorrigirClassifContabilPadrao::CarregarEmpresas() {
    if (empresasCarregadas_) return;
    const auto rsLaco4 =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT C.CODIGOEMPRESA, E.NOMEEMPRESA FROM CFGEMPRESACTB C JOIN EMPRESA E ON "
                        "E.CODIGOEMPRESA = C.CODIGOEMPRESA WHERE C.CODIGOPADRAO = :pCodigoPadrao ORDER "
                        "BY C.CODIGOEMPRESA",
                        {Variant(ContaPadrao)});
    for (const auto& l : rsLaco4->Linhas())
        empresas_.push_back({l[0].AsInt(), l[1].IsNull() ? "" : l[1].AsString()});
    empresasCarregadas_ = true;
}

// Applies to each company's chart the move made on the standard one. The accounts are found by the
// standard's classifications, with no limit on the code, so a company's own accounts inside those
// branches move as well.
void TVornDPCorrigirClassifContabilPadrao::ReclassificarPlanosEspec(const std::vector<std::string>& grupos,
                                                                    const std::string& classifGrupo, int no) {
    if (empresas_.empty()) return;
    if (!classifCarregadas_) CarregarClassifGrupos("PLANOPADRAO", "CODIGOPADRAO");
    auto& con = GetSessao().GetConexao();
    // The parent node is created when the first company with something to move appears; if there
    // is none, the message tree gets no empty heading.
    int noPlanos = -1;
    for (const auto& e : empresas_) {
        // Switches GravarContas, PegarNovoNivel and ClassificacoesDoPlano to this company. It has
        // to be set before MoverContas and GravarContas run.
        empresaAtual_ = e.codigo;
        try {
            // Inside the try, so a company the session refuses is reported as cancelled and the
            // others still go on.
            GetSessao().ExigirEmpresa(e.codigo);
            TomarEmpresaDaExecucao(e.codigo);
            std::vector<Variant> valores{Variant(e.codigo)};
            std::string cond;
            for (const auto& g : grupos) {
                const auto it = FClassifContas.find(fw::InteiroOuZero(g));
                if (it != FClassifContas.end())
                    cond += (cond.empty() ? "" : " OR ") +
                            CondicaoSubArvoreCCC("CLASSIFCONTA", it->second, valores);
            }
            // No listed group is known, so there is no condition to select by; the company is
            // passed over without a message.
            if (cond.empty()) continue;
            ListaContasCCC lista;
            const auto rsLaco5 =
                fw::ExecutarSQL(con,
                                "SELECT CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOESPEC "
                                "WHERE CODIGOEMPRESA = :pEmpresa AND (" +
                                    cond + ") ORDER BY CONTACTB",
                                valores);
            for (const auto& l : rsLaco5->Linhas())
                lista.push_back({l[0].AsInt64(), l[1].AsInt64(), l[2].IsNull() ? "" : l[2].AsString(),
                                 l[3].IsNull() ? 0 : l[3].AsInt()});
            if (lista.empty()) continue;
            if (noPlanos < 0) noPlanos = MsgTree(1, "Planos Específicos", no);
            const int noEmpresa = MsgTree(1, SeisCCP(e.codigo) + " - " + e.nome, noPlanos);
            // Writing the classifications and adjusting the permanent group are confirmed together
            // for this company, so its chart does not end up with one and not the other.
            fw::Transacao tr(con);
            auto movidas = MoverContas(classifGrupo, lista, noEmpresa, e.codigo);
            GravarContas(lista);
            ReclassificarGrupoPermanente(movidas);
            tr.Confirmar();
        } catch (const std::exception& ex) {
            // Remembered until the end of the run, where it changes the closing message. The error
            // goes under the company charts' node, or under the side's node when that one does not
            // exist yet.
            falhou_ = true;
            MsgTree(0, std::string("Alterações canceladas: ") + ex.what(), noPlanos < 0 ? no : noPlanos);
        }
    }
    // Back to the standard chart. Left at the last company, the steps for the other side would
    // write to PLANOESPEC when they mean PLANOPADRAO.
    empresaAtual_ = 0;
}

// The key inside each list entry is a company code or a plan code according to the query that
// built the list, so the table chosen here must match that source.
void TVornDPCorrigirClassifContabilPadrao::GravarContas(const ListaContasCCC& lista) {
    if (empresaAtual_ != 0)
        GravarClassificacoesCCC(GetSessao().GetConexao(), "PLANOESPEC", "CODIGOEMPRESA", lista);
    else
        GravarClassificacoesCCC(GetSessao().GetConexao(), "PLANOPADRAO", "CODIGOPADRAO", lista);
}

// Reads the standard chart whatever empresaAtual_ holds; the company lists are built in
// ReclassificarPlanosEspec.
ListaContasCCC TVornDPCorrigirClassifContabilPadrao::PegarContas(int chave,
                                                                 const std::vector<std::string>& grupos) {
    // Loaded on first use and kept, so both sides and the company charts work from the same
    // classifications.
    if (!classifCarregadas_) CarregarClassifGrupos("PLANOPADRAO", "CODIGOPADRAO");
    std::vector<Variant> valores{Variant(chave)};
    std::string cond;
    for (const auto& g : grupos) {
        const auto it = FClassifContas.find(fw::InteiroOuZero(g));
        if (it != FClassifContas.end())
            cond += (cond.empty() ? "" : " OR ") + CondicaoSubArvoreCCC("CLASSIFCONTA", it->second, valores);
    }
    // With no known group the result is empty, and the caller then skips the reclassification.
    if (cond.empty()) return {};
    ListaContasCCC r;
    const auto rsLaco6 =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOPADRAO WHERE "
                        "CODIGOPADRAO = :pCodigoPadrao AND (" +
                            cond + ") ORDER BY CONTACTB",
                        valores);
    for (const auto& l : rsLaco6->Linhas())
        r.push_back({l[0].AsInt64(), l[1].AsInt64(), l[2].IsNull() ? "" : l[2].AsString(),
                     l[3].IsNull() ? 0 : l[3].AsInt()});
    return r;
}

void TVornDPCorrigirClassifContabilPadrao::InserirContaCtb(std::int64_t conta, const std::string& classif,
                                                           int natureza) {
    InserirContaNaoCirculanteCCC(GetSessao().GetConexao(), "PLANOPADRAO", "CODIGOPADRAO", ContaPadrao, conta,
                                 classif, natureza, GetSessao().GetUsuario().codigo);
}

// Deletes an account with its branch from the standard chart and from the charts of all its
// companies, in one transaction per listed account. One company still using any of those accounts
// keeps the branch everywhere, while the other listed accounts are still tried.
void TVornDPCorrigirClassifContabilPadrao::ExcluirContas(const std::vector<std::string>& codigos) {
    auto& con = GetSessao().GetConexao();
    CarregarEmpresas();
    for (const auto& codigo : codigos) {
        const auto conta = static_cast<std::int64_t>(fw::InteiroOuZero(codigo));
        const auto classif = fw::TnDMSQLDataSet(con).PegarValorCampo("PLANOPADRAO", "CLASSIFCONTA",
                                                                     "CODIGOPADRAO = :p AND CONTACTB = :c",
                                                                     {Variant(ContaPadrao), Variant(conta)});
        if (classif.IsNull()) continue;
        const int no = NoExcluidas();
        // Prepared in advance and rewritten for each company in the loop, so the handler can name
        // the place where the work stopped.
        std::string falha = SeisCCP(conta) + ": Exclusão cancelada, existem lançamentos referenciados";
        try {
            fw::Transacao tr(con);
            std::vector<Variant> valores{Variant(ContaPadrao)};
            const auto cond = CondicaoSubArvoreCCC("CLASSIFCONTA", classif.AsString(), valores);
            // The codes have to be gathered before the delete below removes the rows they are read
            // from. They end up as a list such as "101;102;" for the company filter.
            std::string codigosPadrao;
            const auto rsLaco7 = fw::ExecutarSQL(
                con, "SELECT CONTACTB FROM PLANOPADRAO WHERE CODIGOPADRAO = :pPadrao AND " + cond, valores);
            for (const auto& l : rsLaco7->Linhas())
                codigosPadrao += l[0].AsString() + ";";
            fw::ExecutarSQLDireto(con, "DELETE FROM PLANOPADRAO WHERE CODIGOPADRAO = :pPadrao AND " + cond,
                                  valores);
            for (const auto& e : empresas_) {
                falha = SeisCCP(conta) +
                        ": Exclusão cancelada, existem lançamentos referenciados na Empresa " +
                        SeisCCP(e.codigo) + " - " + e.nome;
                // Only the accounts that came from the standard chart: the company's own ones stay.
                std::vector<Variant> v{Variant(e.codigo)};
                const auto filtro = fw::FiltroIntervaloVinculado("CONTACTB", codigosPadrao, v);
                std::vector<std::int64_t> contas;
                const auto rsLaco8 = fw::ExecutarSQL(
                    con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa" + filtro, v);
                for (const auto& l : rsLaco8->Linhas())
                    contas.push_back(l[0].AsInt64());
                // This company has none of the accounts, so there is neither a use to check nor a
                // row to delete.
                if (contas.empty()) continue;
                // The test covers the whole set of accounts before any row of this company is
                // removed.
                if (!ContasEmUsoCCC(con, e.codigo, contas).empty()) throw fw::ENError(falha);
                fw::ExecutarSQLDireto(con, "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa" + filtro,
                                      v);
            }
            tr.Confirmar();
            // Reported after the confirmation, so the message stands for a deletion that has been
            // committed.
            MsgTree(5, SeisCCP(conta) + ": Excluída com sucesso", no);
        } catch (const std::exception&) {
            // The text of the original exception is dropped in favour of the prepared one,
            // whatever the cause was.
            MsgTree(1, falha, no);
        }
    }
}

// The key argument is ignored: the chart to search follows from empresaAtual_ and ContaPadrao.
void TVornDPCorrigirClassifContabilPadrao::PegarNovoNivel(const std::string& classif, const std::string&) {
    if (FNovoNivel.empty()) FNovoNivel = "3";
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    while (true) {
        // Counts up from the number last handed out. Starting from "3", the first candidate has 4
        // in the third level; if that is taken in the current chart, 5 is tried, until a free one
        // is left in FNovoNivel.
        FNovoNivel = std::to_string(fw::InteiroOuZero(FNovoNivel) + 1);
        const auto candidato = Formatar(TrocarNivel(classif, 3, FNovoNivel));
        const bool usado =
            empresaAtual_ != 0
                ? sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e AND CLASSIFCONTA = :c",
                                       {Variant(empresaAtual_), Variant(candidato)})
                : sql.PegarTemRegistro("PLANOPADRAO", "CONTACTB", "CODIGOPADRAO = :p AND CLASSIFCONTA = :c",
                                       {Variant(ContaPadrao), Variant(candidato)});
        if (!usado) return;
    }
}

// Limits account searches to the typed plan, for example "CODIGOPADRAO = 3". Before a plan is
// typed the code reads as 0 and no filter is applied.
std::string TVornDPCorrigirClassifContabilPadrao::DoDepoisCriarFiltro() {
    const auto padrao = fw::InteiroOuZero(Param("pCodigoPlanoPadrao").GetAsString());
    return padrao != 0 ? fmt::format("CODIGOPADRAO = {}", padrao) : std::string();
}

// Touches the standard chart alone: the two new accounts were inserted there and not in the
// company charts.
void TVornDPCorrigirClassifContabilPadrao::AtualizarContasCTB() {
    for (const auto& [classif, conta] :
         {std::pair{ClassifGrupoAtivo, ContaCtbAtivo}, std::pair{ClassifGrupoPassivo, ContaCtbPassivo}})
        fw::ExecutarSQLDireto(GetSessao().GetConexao(),
                              "UPDATE PLANOPADRAO SET CLASSIFCONTA = :pClassif WHERE CONTACTB = :pConta AND "
                              "CODIGOPADRAO = :pPadrao",
                              {Variant(classif), Variant(conta), Variant(ContaPadrao)});
}

// The masks come from the standard chart's configuration even while a company's chart is being
// handled.
void TVornDPCorrigirClassifContabilPadrao::CarregarMascaras() {
    FMascaras = CarregarMascarasCCC(GetSessao().GetConexao(), "CFGPLANOPADRAO", "CODIGOPADRAO", ContaPadrao);
}

// Returns the classifications of the chart being worked on, so within the company loop it answers
// for that company. For a classification held by two accounts the first one read is kept, and null
// classifications are skipped.
std::map<std::string, std::int64_t> TVornDPCorrigirClassifContabilPadrao::ClassificacoesDoPlano() {
    std::map<std::string, std::int64_t> r;
    const auto rs =
        empresaAtual_ != 0
            ? fw::ExecutarSQL(GetSessao().GetConexao(),
                              "SELECT CLASSIFCONTA, CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e",
                              {Variant(empresaAtual_)})
            : fw::ExecutarSQL(GetSessao().GetConexao(),
                              "SELECT CLASSIFCONTA, CONTACTB FROM PLANOPADRAO WHERE CODIGOPADRAO = :p",
                              {Variant(ContaPadrao)});
    for (const auto& l : rs->Linhas())
        if (!l[0].IsNull()) r.emplace(l[0].AsString(), l[1].AsInt64());
    return r;
}

// Registers the class under the same parent name as the company variant. It uses the declaration
// built above, so the order of the two definitions matters.
static const fw::RegistrarClasse<TVornDPCorrigirClassifContabilPadrao> regDPCorrigirClassifContabilPadrao{
    "TVornDPCorrigirClassifContabilPadrao", "TVornDPCorrigirClassifContabil",
    fw::AcoesDoProcesso(kDeclDPCorrigirClassifContabilPadrao, "TVornDPCorrigirClassifContabilPadrao")};

} // namespace vorn
