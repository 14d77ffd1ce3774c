/*
 * Supplies the company side of the reclassification process: the base class runs the steps, and
 * the overrides here point them at PLANOESPEC, keyed by CODIGOEMPRESA. LerEmpresaAtiva puts the
 * company code in ContaPadrao and the last code of its standard chart in FContaCtbLimite; the
 * queries and filters depend on both, so it runs at configuration and again at validation. The
 * free functions take table and key column as arguments where the charts differ, which lets the
 * standard chart variant use them too.
 */
#include "core/chart_conversion/VornDPCorrigirClassifContabilEspec_U.h"

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

// Builds a list parameter of accounts. It is required unless told otherwise;
// LiberarLadosSeConfigurada later relaxes some of these items for configured companies.
fw::ItemParam GruposCCE(const char* alias, const char* caption, bool requerido = true) {
    return {.alias = alias,
            .caption = caption,
            .tipo = fw::TipoItemParam::Inclusao,
            .dicionario = "CONTACTB",
            .requerido = requerido};
}

// The lambda is there because the item builder passes two arguments and GruposCCE has a third one
// with a default. The alias pCoigoContGrupoAtivoPerm must keep this exact spelling, since
// DepoisConfigurar looks it up by it.
const fw::DeclaracaoProcesso kDeclDPCorrigirClassifContabilEspec{
    .caption = "Manutenção das Classificações Contábeis Plano Específico",
    .itens = ItensCorrigirClassifContabil(
        [](const char* alias, const char* caption) { return GruposCCE(alias, caption); },
        {.alias = "pCoigoContGrupoAtivoPerm",
         .caption = "Código Contábil do Grupo Ativo Permanente",
         .dicionario = "CONTACTB",
         .requerido = true}),
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Manutenção das Classificações Contábeis Plano Específico",
               .ordem = 140}},
};

} // namespace

// The global value wins, and the session's selection is the fallback when the global is missing or
// zero. A result of 0 means no company, which ValidarDado turns into an error.
int EmpresaAtivaCCC(fw::Sessao& sessao) {
    const auto e = sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva", 0);
    if (e != 0) return static_cast<int>(e);
    const auto v = sessao.Selecao().GetParam("CodigoEmpresa");
    return v.IsNull() ? 0 : v.AsInt();
}

// The summaries object is built once and asked about each account in turn. Callers test the result
// for emptiness: one account in use is enough to keep the whole branch from being deleted.
std::vector<std::int64_t> ContasEmUsoCCC(fw::Conexao& con, int empresa,
                                         const std::vector<std::int64_t>& contas) {
    SumariosTrocaPlano sumarios(con, empresa);
    std::vector<std::int64_t> r;
    for (auto c : contas)
        if (sumarios.TemRegistro(c)) r.push_back(c);
    return r;
}

// Table and key column are formatted into the text because SQL cannot bind identifiers, so they
// must be fixed names and not user input. No test for an existing account is made here; the
// callers settle that beforehand, one by a lookup and the other in its validation.
void InserirContaNaoCirculanteCCC(fw::Conexao& con, const std::string& tabela, const std::string& colunaChave,
                                  int chave, std::int64_t conta, const std::string& classif, int natureza,
                                  std::int64_t usuario) {
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO {} ({}, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, TIPOCONTACALC, "
                    "EMITIRBALANCO, "
                    "NATURSALDO, CTRLSALDO, CONTAIMOB, NATURIMOB, TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO, "
                    "APELIDOCONTA, DATAHORACADAST, CODIGOUSUARIO) VALUES (:pChave, :pConta, 1, :pClassif, "
                    ":pDescr, 1, 1, :pNatureza, 3, 0, 1, 1, 0, 0, 'NC', :pAgora, :pUsuario)",
                    tabela, colunaChave),
        {Variant(chave), Variant(conta), Variant(classif), Variant("NÃO CIRCULANTE"), Variant(natureza),
         Variant(fw::DataHora::Agora()), Variant(usuario)});
}

// One prepared statement serves the whole list, with the values bound anew for each account in the
// order of the markers: classification, chart key, account. It opens no transaction, so the caller
// decides what is undone together.
void GravarClassificacoesCCC(fw::Conexao& con, const std::string& tabela, const std::string& colunaChave,
                             const ListaContasCCC& lista) {
    auto cmd = con.Preparar(
        fmt::format("UPDATE {} SET CLASSIFCONTA = :pClassif WHERE {} = :pChave AND CONTACTB = :pConta",
                    tabela, colunaChave));
    for (const auto& c : lista) {
        cmd->BindTodos({Variant(c.classif), Variant(c.chave), Variant(c.conta)});
        cmd->Executar();
    }
}

// Position i of the result is the mask of group i + 1. The loop stops at the shorter of the two
// sizes, so with fewer values returned the remaining masks stay empty, and a null mask becomes
// empty as well.
std::array<std::string, 9> CarregarMascarasCCC(fw::Conexao& con, const std::string& tabela,
                                               const std::string& colunaChave, int chave) {
    std::array<std::string, 9> r;
    const auto v = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        tabela,
        "MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, "
        "MASCGRUPO9",
        colunaChave + " = :p", {Variant(chave)});
    for (std::size_t i = 0; i < v.size() && i < r.size(); ++i)
        r[i] = v[i].IsNull() ? std::string() : v[i].AsString();
    return r;
}

TVornDPCorrigirClassifContabilEspec::TVornDPCorrigirClassifContabilEspec(fw::Sessao& s)
    : TVornDPCorrigirClassifContabil(s, kDeclDPCorrigirClassifContabilEspec) {}

// In this variant ContaPadrao, despite its name, holds the company code.
void TVornDPCorrigirClassifContabilEspec::LerEmpresaAtiva() {
    ContaPadrao = EmpresaAtivaCCC(GetSessao());
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    const auto padrao =
        sql.PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :p", {Variant(ContaPadrao)});
    // Reset before the lookup so that a limit from a previously active company does not survive.
    // Zero means no limit: the company has no standard chart, or that chart has no final code.
    // With a CONTAFINAL of 5000, the process lists accounts from 5001 up.
    FContaCtbLimite = 0;
    if (!padrao.IsNull()) {
        const auto fim = sql.PegarValorCampo("CFGPLANOPADRAO", "CONTAFINAL", "CODIGOPADRAO = :p", {padrao});
        FContaCtbLimite = fim.IsNull() ? 0 : fim.AsInt64();
    }
}

void TVornDPCorrigirClassifContabilEspec::AntesConfigurar() {
    TVornDPCorrigirClassifContabil::AntesConfigurar();
}

// Without a configuration row the items keep their required state. Once relaxed, the rule moves to
// ValidarDado, which demands the classification and the groups of a side as soon as that side's
// account is filled in.
void TVornDPCorrigirClassifContabilEspec::LiberarLadosSeConfigurada() {
    const auto empresa = EmpresaAtivaCCC(GetSessao());
    if (!fw::TnDMSQLDataSet(GetSessao().GetConexao())
             .PegarTemRegistro("CFGEMPRESACTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :p", {Variant(empresa)}))
        return;
    for (const char* alias : {"pCodigoContabilAtivoNReali", "pClassifGrupoAtivoNReali", "pGruposAtivo",
                              "pCodigoContabilPassivoNReali", "pClassifGrupoPassivoNReali", "pGruposPassivo"})
        Param(alias).SetRequerido(false);
}

void TVornDPCorrigirClassifContabilEspec::DepoisConfigurar() {
    // Loaded ahead of the base configuration because DoDepoisCriarFiltro builds its text from the
    // limit.
    LerEmpresaAtiva();
    TVornDPCorrigirClassifContabil::DepoisConfigurar();
    LiberarLadosSeConfigurada();
    // These filters narrow the account search to the branch of the side concerned: classifications
    // starting with 1 for the assets, with 2 for the liabilities.
    Param("pCoigoContGrupoAtivoPerm").SetFiltroExtra([] { return std::string("CLASSIFCONTA LIKE '1%'"); });
    Param("pContasAtivoExcluir").SetFiltroExtra([] { return std::string("CLASSIFCONTA LIKE '1%'"); });
    Param("pContasPassivoExcluir").SetFiltroExtra([] { return std::string("CLASSIFCONTA LIKE '2%'"); });
}

void TVornDPCorrigirClassifContabilEspec::ValidarDado() {
    TVornDPCorrigirClassifContabil::ValidarDado();
    // Read again because the active company may have changed since the panel was configured, and
    // the rest of the run relies on the values set here.
    LerEmpresaAtiva();
    if (ContaPadrao == 0) throw fw::ENError("Nenhuma empresa selecionada.");
    GetSessao().ExigirEmpresa(ContaPadrao);
    // A blank code becomes 0, and 0 stands for a side left out.
    ContaCtbAtivo = fw::InteiroOuZero(Param("pCodigoContabilAtivoNReali").GetAsString());
    ContaCtbPassivo = fw::InteiroOuZero(Param("pCodigoContabilPassivoNReali").GetAsString());
    LerListasPainel();
    // Two blank sides also compare equal, 0 with 0, so this test stops a run that has neither side
    // to change.
    if (ContaCtbAtivo == ContaCtbPassivo)
        throw fw::EnParam("pCodigoContabilAtivoNReali",
                          "As contas contábeis do ativo e do passivo não podem possuir o mesmo código!");
    // From here on a side is checked if its account was given: filling in the assets alone does
    // not demand the classification or groups of the liabilities.
    AlteraAtivo = ContaCtbAtivo != 0;
    AlteraPassivo = ContaCtbPassivo != 0;
    if (AlteraAtivo && ClassifGrupoAtivo.empty())
        throw fw::EnParam(
            "pClassifGrupoAtivoNReali",
            "Classificação para grupo Ativo Não Circulante é obrigatório ao inserir a conta para Ativo");
    if (AlteraPassivo && ClassifGrupoPassivo.empty())
        throw fw::EnParam(
            "pClassifGrupoPassivoNReali",
            "Classificação para grupo Passivo Não Circulante é obrigatório ao inserir a conta para Passivo");
    if (AlteraAtivo && GruposMudarAtivo.empty())
        throw fw::EnParam("pGruposAtivo",
                          "Grupos a alterar do Ativo é obrigatório ao inserir a conta para Ativo");
    if (AlteraPassivo && GruposMudarPassivo.empty())
        throw fw::EnParam("pGruposPassivo",
                          "Grupos a alterar do Passivo é obrigatório ao inserir a conta para Passivo");
}

void TVornDPCorrigirClassifContabilEspec::ExecutarProcesso() {
    // The company is taken before the base process starts its work.
    TomarEmpresaDaExecucao(ContaPadrao);
    TVornDPCorrigirClassifContabil::ExecutarProcesso();
}

void TVornDPCorrigirClassifContabilEspec::GravarContas(const ListaContasCCC& lista) {
    GravarClassificacoesCCC(GetSessao().GetConexao(), "PLANOESPEC", "CODIGOEMPRESA", lista);
}

// Collects the accounts at or below the classification of each listed group. For two known groups
// the condition is two subtree tests joined by OR.
ListaContasCCC TVornDPCorrigirClassifContabilEspec::PegarContas(int chave,
                                                                const std::vector<std::string>& grupos) {
    if (!classifCarregadas_) CarregarClassifGrupos("PLANOESPEC", "CODIGOEMPRESA");
    std::vector<Variant> valores{Variant(chave)};
    std::string cond;
    for (const auto& g : grupos) {
        // The list has account codes while the subtree test needs classifications, hence the map.
        // A code the map does not hold is passed over and the other groups still count.
        const auto it = FClassifContas.find(fw::InteiroOuZero(g));
        if (it == FClassifContas.end()) continue;
        cond += (cond.empty() ? "" : " OR ") + CondicaoSubArvoreCCC("CLASSIFCONTA", it->second, valores);
    }
    // Without a known group there is nothing to select, and going on would put empty parentheses
    // in the SQL.
    if (cond.empty()) return {};
    std::string sql =
        "SELECT CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa AND (" +
        cond + ")";
    // Keeps the standard chart's own accounts out of the list. The limit is added to the text and
    // to the values last, which keeps both in the same order. The parentheses above make it apply
    // to all the OR branches.
    if (FContaCtbLimite != 0) {
        sql += " AND CONTACTB > :pLimite";
        valores.emplace_back(FContaCtbLimite);
    }
    ListaContasCCC r;
    const auto rsLaco9 = fw::ExecutarSQL(GetSessao().GetConexao(), sql + " ORDER BY CONTACTB", valores);
    for (const auto& l : rsLaco9->Linhas())
        r.push_back({l[0].AsInt64(), l[1].AsInt64(), l[2].IsNull() ? "" : l[2].AsString(),
                     l[3].IsNull() ? 0 : l[3].AsInt()});
    return r;
}

// An account already in the company's chart is left as it stands, so the user may name an existing
// code here; AtualizarContasCTB is what gives it the chosen classification.
void TVornDPCorrigirClassifContabilEspec::InserirContaCtb(std::int64_t conta, const std::string& classif,
                                                          int natureza) {
    if (fw::TnDMSQLDataSet(GetSessao().GetConexao())
            .PegarTemRegistro("PLANOESPEC", "CODIGOEMPRESA", "CODIGOEMPRESA = :e AND CONTACTB = :c",
                              {Variant(ContaPadrao), Variant(conta)}))
        return;
    InserirContaNaoCirculanteCCC(GetSessao().GetConexao(), "PLANOESPEC", "CODIGOEMPRESA", ContaPadrao, conta,
                                 classif, natureza, GetSessao().GetUsuario().codigo);
}

// Removes each listed account with its whole branch, in a transaction per code, so one refusal
// does not undo the branches already deleted.
void TVornDPCorrigirClassifContabilEspec::ExcluirContas(const std::vector<std::string>& codigos) {
    auto& con = GetSessao().GetConexao();
    for (const auto& codigo : codigos) {
        const auto classif = fw::TnDMSQLDataSet(con).PegarValorCampo(
            "PLANOESPEC", "CLASSIFCONTA", "CODIGOEMPRESA = :e AND CONTACTB = :c",
            {Variant(ContaPadrao), Variant(fw::InteiroOuZero(codigo))});
        // An account that is missing, or has no classification, is passed over without a message.
        if (classif.IsNull()) continue;
        const int no = NoExcluidas();
        try {
            fw::Transacao tr(con);
            std::vector<Variant> valores{Variant(ContaPadrao)};
            const auto cond = CondicaoSubArvoreCCC("CLASSIFCONTA", classif.AsString(), valores);
            std::vector<std::int64_t> contas;
            const auto rsLaco10 = fw::ExecutarSQL(
                con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND " + cond, valores);
            for (const auto& l : rsLaco10->Linhas())
                contas.push_back(l[0].AsInt64());
            // The text of this exception is not shown to anyone: the handler below writes its own
            // message. Throwing is the way out that leaves the transaction unconfirmed.
            if (!ContasEmUsoCCC(con, ContaPadrao, contas).empty()) throw fw::ENError("em uso");
            fw::ExecutarSQLDireto(con, "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND " + cond,
                                  valores);
            MsgTree(5, classif.AsString(), no);
            tr.Confirmar();
        } catch (const std::exception&) {
            MsgTree(1,
                    "Conta " + classif.AsString() +
                        " não foi excluída pois apresenta relacionamentos com outras tabelas",
                    no);
        }
    }
}

// Looks for a free number for the third level and leaves it in FNovoNivel instead of returning it.
void TVornDPCorrigirClassifContabilEspec::PegarNovoNivel(const std::string& classif,
                                                         const std::string& chave) {
    // The number goes up before the first test, so a fresh search begins at 4. The value is kept
    // between calls: after 4 was handed out, the next call begins at 5.
    if (FNovoNivel.empty()) FNovoNivel = "3";
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    while (true) {
        FNovoNivel = std::to_string(fw::InteiroOuZero(FNovoNivel) + 1);
        // The candidate goes through the same formatting as stored classifications before it is
        // looked up, since the comparison is on the whole text.
        const auto candidato = Formatar(TrocarNivel(classif, 3, FNovoNivel));
        if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e AND CLASSIFCONTA = :c",
                                  {Variant(fw::InteiroOuZero(chave)), Variant(candidato)}))
            return;
    }
}

// The same limit as in PegarContas, given as filter text: 5000 yields "CONTACTB > 5000", and no
// limit yields no filter.
std::string TVornDPCorrigirClassifContabilEspec::DoDepoisCriarFiltro() {
    return FContaCtbLimite != 0 ? fmt::format("CONTACTB > {}", FContaCtbLimite) : std::string();
}

// Writes the classification typed in the panel to both accounts, which also covers one that
// existed before the run and that InserirContaCtb did not touch.
void TVornDPCorrigirClassifContabilEspec::AtualizarContasCTB() {
    auto& con = GetSessao().GetConexao();
    for (const auto& [classif, conta] :
         {std::pair{ClassifGrupoAtivo, ContaCtbAtivo}, std::pair{ClassifGrupoPassivo, ContaCtbPassivo}})
        fw::ExecutarSQLDireto(con,
                              "UPDATE PLANOESPEC SET CLASSIFCONTA = :pClassif WHERE CONTACTB = :pConta AND "
                              "CODIGOEMPRESA = :pEmpresa",
                              {Variant(classif), Variant(conta), Variant(ContaPadrao)});
}

void TVornDPCorrigirClassifContabilEspec::CarregarMascaras() {
    FMascaras = CarregarMascarasCCC(GetSessao().GetConexao(), "CFGPLANOESPEC", "CODIGOEMPRESA", ContaPadrao);
}

// Maps each classification in use to an account. When two accounts share a classification, emplace
// keeps the one read first, and the query sets no order, so callers should not count on which it
// is. Accounts without a classification are left out.
std::map<std::string, std::int64_t> TVornDPCorrigirClassifContabilEspec::ClassificacoesDoPlano() {
    std::map<std::string, std::int64_t> r;
    const auto rsLaco11 = fw::ExecutarSQL(
        GetSessao().GetConexao(), "SELECT CLASSIFCONTA, CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e",
        {Variant(ContaPadrao)});
    for (const auto& l : rsLaco11->Linhas())
        if (!l[0].IsNull()) r.emplace(l[0].AsString(), l[1].AsInt64());
    return r;
}

// The second name is the parent class under which the process is registered. The declaration it
// reads must be defined earlier in this file.
static const fw::RegistrarClasse<TVornDPCorrigirClassifContabilEspec> regDPCorrigirClassifContabilEspec{
    "TVornDPCorrigirClassifContabilEspec", "TVornDPCorrigirClassifContabil",
    fw::AcoesDoProcesso(kDeclDPCorrigirClassifContabilEspec, "TVornDPCorrigirClassifContabilEspec")};

} // namespace vorn
