/*
 * Loads the translated terms of one or more languages into a grid, marks the rows that are posted,
 * and writes the marked ones back to IDIOMAORTOGRAFIA. A run goes through ExecutarProcesso, which
 * reads the languages, builds a dataset with one column for each and fills it, every step using
 * the result of the one before. Posting a row passes through MarcarAlterado, and actGravarExecute
 * sends the marked rows to GravarTermo inside a transaction. Saving and cancelling both end in a
 * new run, so the grid is rebuilt from the database and its marks are cleared.
 */
#include "configuration/cost_centres_languages/VornDPConfigurarIdiomaSintaxeOrtografica_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr int kTamanhoTermo = 70;

// Used by both the constructor and the class registration at the end. CarregarIdiomas reads the
// parameter by its alias, so the two must change together.
const fw::DeclaracaoProcesso kDeclDPConfigurarIdiomaSintaxeOrtografica{
    .caption = "Configurar Idioma - Sintaxes Ortográficas",
    .itens = {{.alias = "pCodigoIdioma",
               .caption = "Código Idioma",
               .hint =
                   "Informe o código do idioma a ser configurado ou deixe em branco para configurar todos",
               .tipo = fw::TipoItemParam::Texto,
               .consulta = {.classe = "TVornDCIdioma", .camposChave = "CodigoIdioma"}}},
    .menus = {{.categoria = "10 Cadastros\\140 Idiomas",
               .caption = "Configurar Idioma - Sintaxes Ortográficas",
               .ordem = 60},
              {.modulos = {fw::ModuloSistema::Tirun},
               .ausentes = {fw::ModuloSistema::Vorn},
               .categoria = "Cadastros\\180 Idiomas",
               .caption = "Configurar Idioma - Sintaxes Ortográficas",
               .ordem = 20}},
};

// Relies on the folding: the search text is lower case while the columns are named in capitals,
// such as IDIOMA3. It matches the word anywhere in the name and does not check that the language
// is loaded.
bool EhColunaIdioma(std::string_view campo) {
    return fw::DobrarNome(campo).find("idioma") != std::string::npos;
}

// " where CODIGOIDIOMA in (:p, ...)" over the loaded languages.
std::string FiltroIdiomasCarregados(const std::vector<IdiomaCarregado>& idiomas, fw::Valores& valores) {
    std::string lista;
    for (const auto& idioma : idiomas) {
        lista += (lista.empty() ? ":f" : ", :f") + std::to_string(valores.size());
        valores.emplace_back(idioma.codigo);
    }
    return " where P.CODIGOIDIOMA in (" + lista + ")";
}

} // namespace

// The same name serves as SQL column alias, grid field and lookup key when saving: language 3 is
// IDIOMA3 in all of them.
std::string CampoIdioma(int codigoIdioma) {
    return "IDIOMA" + std::to_string(codigoIdioma);
}

// The dataset starts without fields so that Grade() has an object to return before the first run.
TVornDPConfigurarIdiomaSintaxeOrtografica::TVornDPConfigurarIdiomaSintaxeOrtografica(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPConfigurarIdiomaSintaxeOrtografica),
      grade_(std::make_unique<fw::TnClientDataSet>("nClientDataSet")) {
    CriarTab("tabIdiomas", "Idiomas");
    SetActionGravar(true);
    SetActionCancelar(true);
}

void TVornDPConfigurarIdiomaSintaxeOrtografica::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarIdiomas();
    CriarCampos();
    CarregarDados();
    // Cleared last, once the grid shows just what the database holds.
    SetTemAlteracao(false);
}

void TVornDPConfigurarIdiomaSintaxeOrtografica::CarregarIdiomas() {
    std::string sql = "select CODIGOIDIOMA, DESCRIDIOMA from IDIOMA";
    const auto selecao = fw::Trim(Param("pCodigoIdioma").GetAsString());
    // The filter is built from the codes parsed out of the text, never from the text itself.
    if (!selecao.empty()) sql += " where " + fw::FiltroInclusion("CODIGOIDIOMA", selecao);
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql);
    std::vector<IdiomaCarregado> idiomas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        idiomas.push_back({.codigo = rs->Valor(i, 0).AsInt(), .descricao = rs->Valor(i, 1).AsString()});
    // Checked before idiomas_ is replaced, so a failed selection leaves the previous languages and
    // their grid matching each other.
    if (idiomas.empty())
        throw fw::ENError(
            "Nenhum Idioma foi cadastrado ou o idioma selecionado não existe, cadastre um idioma "
            "antes de continuar.");
    idiomas_ = std::move(idiomas);
}

// Builds the new dataset aside and swaps it in only when complete. The swap destroys the old one,
// so a reference obtained from Grade() before a run must not be used after it.
void TVornDPConfigurarIdiomaSintaxeOrtografica::CriarCampos() {
    auto grade = std::make_unique<fw::TnClientDataSet>("nClientDataSet");
    grade->AddField("ALTERADO", fw::TipoCampo::Integer).SetVisible(false);
    grade->AddField("TERMOORIGINAL", fw::TipoCampo::String, kTamanhoTermo).SetDisplayLabel("Termo Original");
    for (const auto& idioma : idiomas_)
        grade->AddField(CampoIdioma(idioma.codigo), fw::TipoCampo::String, kTamanhoTermo)
            .SetDisplayLabel("Termo Traduzido(" + idioma.descricao + ")");
    grade->CreateDataSet();
    grade->SetIndexFieldNames("TERMOORIGINAL");
    grade_ = std::move(grade);
}

// Each language becomes a subquery column, null where the term has no translation. A term
// translated in languages 1 and 2 matches the outer table twice with equal columns, and "distinct"
// reduces it to one row. It only appends, so it expects the empty dataset from CriarCampos.
void TVornDPConfigurarIdiomaSintaxeOrtografica::CarregarDados() {
    std::string colunas;
    fw::Valores valores;
    for (const auto& idioma : idiomas_) {
        colunas += "(select I.TERMOTRADUZIDO from IDIOMAORTOGRAFIA I where I.CODIGOIDIOMA = :i" +
                   std::to_string(valores.size()) + " and I.TERMOORIGINAL = P.TERMOORIGINAL) " +
                   CampoIdioma(idioma.codigo) + ", ";
        valores.emplace_back(idioma.codigo);
    }
    const auto sql = "select distinct " + colunas + "P.TERMOORIGINAL from IDIOMAORTOGRAFIA P" +
                     FiltroIdiomasCarregados(idiomas_, valores);
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores);

    auto& grade = Grade();
    grade.DisableControls();
    // Without this, posting the loaded rows would mark each of them as changed and the next save
    // would write them all.
    grade.SetEvento(fw::Evento::BeforePost, nullptr);
    try {
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            grade.Append();
            grade.FieldByName("ALTERADO").SetValue(fw::Variant(0));
            // The result columns follow the order of idiomas_, with the term after the last
            // language, so the index c serves both lists.
            for (std::size_t c = 0; c < idiomas_.size(); ++c)
                grade.FieldByName(CampoIdioma(idiomas_[c].codigo)).SetValue(rs->Valor(i, c));
            grade.FieldByName("TERMOORIGINAL").SetValue(rs->Valor(i, idiomas_.size()));
            grade.Post();
        }
    } catch (...) {
        // The handler is restored on failure too; otherwise later edits would be posted unmarked
        // and skipped by the save.
        grade.First();
        grade.EnableControls();
        grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { MarcarAlterado(ds); });
        throw;
    }
    grade.First();
    grade.EnableControls();
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { MarcarAlterado(ds); });
}

// Runs before the post, so the mark is stored with the row itself. A row posted with no real
// change is marked as well.
void TVornDPConfigurarIdiomaSintaxeOrtografica::MarcarAlterado(fw::TnClientDataSet& ds) {
    ds.FieldByName("ALTERADO").SetValue(fw::Variant(1));
    SetTemAlteracao(true);
}

// Writes every language of the current row: a translation is merged, a blank cell deletes. Term and
// translation are stored trimmed, so a row typed with stray blanks meets the one already saved.
void TVornDPConfigurarIdiomaSintaxeOrtografica::GravarTermo() {
    auto& con = GetSessao().GetConexao();
    const auto termo = Grade().FieldByName("TERMOORIGINAL").AsString();
    // Works on the grid's current row and inside the caller's transaction. With "Cuenta" for
    // language 1 and a blank for language 2, the first is merged and the second deleted; deleting
    // a translation that was never stored changes nothing.
    for (const auto& idioma : idiomas_) {
        const auto traducao = fw::Trim(Grade().FieldByName(CampoIdioma(idioma.codigo)).AsString());
        if (traducao.empty()) {
            fw::ExecutarSQLDireto(
                con, "delete from IDIOMAORTOGRAFIA where CODIGOIDIOMA = :codigo and TERMOORIGINAL = :termo",
                {fw::Variant(idioma.codigo), fw::Variant(termo)});
            continue;
        }
        fw::Merge(con, "IDIOMAORTOGRAFIA", {"CODIGOIDIOMA", "TERMOORIGINAL"},
                  {{"CODIGOIDIOMA", idioma.codigo},
                   {"TERMOORIGINAL", fw::Trim(termo)},
                   {"TERMOTRADUZIDO", traducao}});
    }
}

void TVornDPConfigurarIdiomaSintaxeOrtografica::actGravarExecute() {
    auto& grade = Grade();
    // A row still being edited is posted first, which gives it its mark; the loop below would
    // otherwise miss it.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    {
        // All rows or none: a failing row rolls back the ones written before it.
        fw::Transacao transacao{GetSessao().GetConexao()};
        grade.DisableControls();
        try {
            for (grade.First(); !grade.Eof(); grade.Next())
                if (grade.FieldByName("ALTERADO").AsInteger() == 1) GravarTermo();
        } catch (...) {
            grade.EnableControls();
            throw;
        }
        grade.EnableControls();
        transacao.Confirmar();
    }
    // Reached only after the commit. If a row fails, the exception skips the reload and the grid
    // keeps its edits and marks for another attempt.
    TnDMPowerParamTab::actGravarExecute();
    Executar();
}

void TVornDPConfigurarIdiomaSintaxeOrtografica::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    // The new run replaces the dataset, which is what discards the edits.
    Executar();
}

void TVornDPConfigurarIdiomaSintaxeOrtografica::actTraduzirTermoOriginal(std::string_view colunaSelecionada) {
    auto& grade = Grade();
    const auto termo = grade.IsEmpty() ? std::string{} : grade.FieldByName("TERMOORIGINAL").AsString();
    auto traducao = fw::TraduzirTermoOriginal(termo);
    // The translator has already been asked by now; no answer or another column leaves the row out
    // of edit mode.
    if (!traducao || !EhColunaIdioma(colunaSelecionada)) return;
    // A row already being edited or inserted stays in its state. The value is not posted here, so
    // the row gets its mark when the user or the save posts it.
    if (grade.State() == fw::EstadoDataSet::Browse) grade.Edit();
    grade.FieldByName(colunaSelecionada).SetValue(fw::Variant(*traducao));
}

// Built during static initialisation; the declaration it reads is defined earlier in this same
// source, so it is already constructed.
static const fw::RegistrarClasse<TVornDPConfigurarIdiomaSintaxeOrtografica> regDPConfigurarIdioma{
    "TVornDPConfigurarIdiomaSintaxeOrtografica", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConfigurarIdiomaSintaxeOrtografica,
                        "TVornDPConfigurarIdiomaSintaxeOrtografica")};

} // namespace vorn
