/*
 * Lists the lines of one income statement (DRE) structure with the level, superior level and
 * parent classification worked out for each. Running it turns the pCodigoDRE parameter into a plan
 * number, reads the plan's lines and its account-to-account detail pairs, and hands both to
 * GerarNiveisContaDRE. The levels that come back are joined to the lines by account, one result
 * row per line. The declaration, the row-filling code and the registration at the end share the
 * same names, so a renamed field or result has to change everywhere.
 */
#include "result_screens/VornDPConsultaNiveisDRE_U.h"

#include "framework/accounting/NiveisContaDRE.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPConsultaNiveisDRE = "TVornDPConsultaNiveisDRE";
constexpr const char* kResultadoNiveisDRE = "nClientDataSet";
// Analytic lines hang one level below the synthetic line of the same classification.
constexpr int kLinhaAnaliticaNiveisDRE = 2;

// Builds a hidden parameter that is not saved. The position follows the order in the declaration,
// 0 to 6.
fw::ItemParam OcultoNiveisDRE(std::string alias, int posicao) {
    return {.alias = std::move(alias), .tipo = TipoItemParam::Oculto, .salvar = false, .posicao = posicao};
}

// The field names here are the ones ExecutarProcesso passes to FieldByName, and the types must
// suit the values set there. NIVELCONTASUPERIOR is text although it holds a number, so the level
// is converted before it is stored.
const fw::DeclaracaoProcesso kDeclDPConsultaNiveisDRE{
    .caption = "Estrutura DRE",
    .itens = {OcultoNiveisDRE("pCodigoEmpresa", 0), OcultoNiveisDRE("pCodigoEstab", 1),
              OcultoNiveisDRE("pCodigoDRE", 2), OcultoNiveisDRE("pTipoContaDRE", 3),
              OcultoNiveisDRE("pTipoClassifDRE", 4), OcultoNiveisDRE("pClassifDescricao", 5),
              OcultoNiveisDRE("pFormulaDRE", 6)},
    .resultados =
        {{.nome = kResultadoNiveisDRE,
          .campos = {{.nome = "CODIGODRE", .tipo = TipoCampo::Integer, .caption = "Demonstração"},
                     {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                     {.nome = "TIPOCLASSIFDRE", .tipo = TipoCampo::String, .tamanho = 3, .caption = "S/A"},
                     {.nome = "CLASSIFDESCRICAO",
                      .tipo = TipoCampo::String,
                      .tamanho = 100,
                      .caption = "Classificação/Descrição"},
                     {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Integer, .caption = "Tipo"},
                     {.nome = "DESCRTIPOCONTADRE", .tipo = TipoCampo::String, .tamanho = 20, .caption = " "},
                     {.nome = "NIVEL", .tipo = TipoCampo::Integer, .caption = "Nível DRE"},
                     {.nome = "NIVELCONTASUPERIOR",
                      .tipo = TipoCampo::String,
                      .tamanho = 50,
                      .caption = "Nível Superior"},
                     {.nome = "CLASSIFCONTAPAI",
                      .tipo = TipoCampo::String,
                      .tamanho = 50,
                      .caption = "Classificação Superior"}},
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "02 Movimentos", .caption = "Estrutura DRE", .ordem = 35}},
};

// Types run from 1 to 5 and index the array at tipo - 1, so 2 gives "Resultado". Anything outside
// that range, including the 0 used for a null type, gives an empty text.
std::string DescricaoTipoNiveisDRE(int tipo) {
    static const std::array<const char*, 5> kTipos{"Normal", "Resultado", "Fórmula", "Resultado Líquido",
                                                   "Resultado Agrupado"};
    return tipo >= 1 && tipo <= static_cast<int>(kTipos.size()) ? kTipos[tipo - 1] : "";
}

// Keeps two forms of the classification: classificacao feeds the level calculation, while
// classifDescricao is what the user sees and what the grid is sorted by.
struct LinhaPlanoNiveisDRE {
    std::int64_t conta = 0;
    int tipoClassif = 0;
    int tipoConta = 0;
    std::string classificacao;
    std::string classifDescricao;
};

std::vector<LinhaPlanoNiveisDRE> LerLinhasNiveisDRE(fw::Conexao& con, std::int64_t plano) {
    const auto mascara =
        fw::ExecutarSQL(con, "select MASCCLASSIFDRE from CFGDRE where CODIGODRE = :pPlano", {Variant(plano)});
    // A plan without a CFGDRE row, or with a null mask, goes on with an empty mask instead of
    // stopping the query.
    const auto textoMascara =
        mascara->RecordCount() == 0 || mascara->Valor(0, 0).IsNull() ? "" : mascara->Valor(0, 0).AsString();
    const auto rs = fw::ExecutarSQL(con,
                                    "select D.CONTADRE, D.TIPOCLASSIFDRE, D.TIPOCONTADRE, D.CLASSIFCONTADRE, "
                                    "D.DESCRCONTADRE from DRE D where D.CODIGODRE = :pPlano",
                                    {Variant(plano)});
    std::vector<LinhaPlanoNiveisDRE> linhas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto texto = [&](std::size_t c) {
            return rs->Valor(i, c).IsNull() ? std::string() : rs->Valor(i, c).AsString();
        };
        // The displayed text is put together from the stored classification, before any analytic
        // adjustment: "1.2" and "Vendas" show as "1.2-Vendas". The column numbers follow the order
        // of the select list.
        LinhaPlanoNiveisDRE l{.conta = rs->Valor(i, 0).AsInt64(),
                              .tipoClassif = rs->Valor(i, 1).IsNull() ? 0 : rs->Valor(i, 1).AsInt(),
                              .tipoConta = rs->Valor(i, 2).IsNull() ? 0 : rs->Valor(i, 2).AsInt(),
                              .classificacao = texto(3),
                              .classifDescricao = texto(3) + "-" + texto(4)};
        // Only analytic lines get their classification recalculated from the mask, and only in the
        // copy used for the levels.
        if (l.tipoClassif == kLinhaAnaliticaNiveisDRE)
            l.classificacao = fw::ClassificacaoAnaliticaDRE(textoMascara, l.classificacao);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// Pairs each account with an account listed in its detail. A row with either side null is skipped,
// since it links nothing.
std::vector<fw::ItemNivelDRE> LerItensNiveisDRE(fw::Conexao& con, std::int64_t plano) {
    const auto rs = fw::ExecutarSQL(
        con, "select CONTADRE, CONTADRECALC from DREDETALHE where CODIGODRE = :pPlano", {Variant(plano)});
    std::vector<fw::ItemNivelDRE> itens;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (!rs->Valor(i, 0).IsNull() && !rs->Valor(i, 1).IsNull())
            itens.push_back({rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsInt64()});
    return itens;
}

} // namespace

TVornDPConsultaNiveisDRE::TVornDPConsultaNiveisDRE(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConsultaNiveisDRE) {}

std::string TVornDPConsultaNiveisDRE::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPConsultaNiveisDRE::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // A code that is not a number reads plan 0, which has no lines.
    const auto plano =
        static_cast<std::int64_t>(fw::InteiroOuZero(fw::Trim(Param("pCodigoDRE").GetAsString())));
    auto& con = GetSessao().GetConexao();
    const auto linhas = LerLinhasNiveisDRE(con, plano);
    std::vector<fw::LinhaNivelDRE> arvore;
    for (const auto& l : linhas)
        arvore.push_back({l.conta, l.classificacao});
    // The result is looked up by account below with at(), so it must hold an entry for every line
    // read; that is why the tree is built from the same list.
    const auto niveis = fw::GerarNiveisContaDRE(arvore, LerItensNiveisDRE(con, plano));

    auto& ds = Resultado(kResultadoNiveisDRE);
    // The index is dropped before the rows are replaced, so appending does not reorder them; the
    // sort is set once after the last Post.
    ds.SetIndexFieldNames("");
    ds.EmptyDataSet();
    for (const auto& l : linhas) {
        const auto& nivel = niveis.at(l.conta);
        ds.Append();
        ds.FieldByName("CODIGODRE").SetValue(Variant(plano));
        ds.FieldByName("CONTACTB").SetValue(Variant(l.conta));
        // Only type 1 shows as "S"; every other value, a null read as 0 included, shows as "A".
        ds.FieldByName("TIPOCLASSIFDRE").SetValue(Variant(l.tipoClassif == 1 ? "S" : "A"));
        ds.FieldByName("CLASSIFDESCRICAO").SetValue(Variant(l.classifDescricao));
        ds.FieldByName("TIPOCONTADRE").SetValue(Variant(l.tipoConta));
        ds.FieldByName("DESCRTIPOCONTADRE").SetValue(Variant(DescricaoTipoNiveisDRE(l.tipoConta)));
        ds.FieldByName("NIVEL").SetValue(Variant(nivel.nivel));
        ds.FieldByName("NIVELCONTASUPERIOR").SetValue(Variant(std::to_string(nivel.nivelSuperior)));
        ds.FieldByName("CLASSIFCONTAPAI").SetValue(Variant(nivel.classificacaoPai));
        ds.Post();
    }
    // The order is by text, so "1.10-..." comes before "1.2-...". The account settles ties between
    // equal descriptions.
    ds.SetIndexFieldNames("CLASSIFDESCRICAO;CONTACTB");
    ds.First();
    // An empty structure is told as such, never as a finished consultation.
    if (ds.IsEmpty())
        Msg(fw::TipoMensagem::Aviso, fmt::format("A demonstração {} não possui linhas cadastradas.", plano));
}

// Runs during static initialization and reads the declaration, so it must stay below it: objects
// in one source file are initialized in the order they are defined.
static const fw::RegistrarClasse<TVornDPConsultaNiveisDRE> regDPConsultaNiveisDRE{
    kClasseDPConsultaNiveisDRE, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaNiveisDRE, kClasseDPConsultaNiveisDRE)};

} // namespace vorn
