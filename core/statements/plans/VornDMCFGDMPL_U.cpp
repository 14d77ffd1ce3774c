/*
 * Keeps the columns of a company's DMPL and, as a detail, the accounts configured in each. Two
 * declarations describe the tables, and the class adds what they cannot express: the actions that
 * move a column, the check that its ORDEM is free, and the deletion of its accounts. Company, type
 * and column form the key that ties the two tables together, so the same three fields recur in the
 * detail link, the use checks and the SQL. A deletion is checked for uses before the row leaves
 * the screen and once more while it is being saved.
 */
#include "core/statements/plans/VornDMCFGDMPL_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/MoverRegistro.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <memory>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kCategoriaDMCFGDMPL = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações";
constexpr const char* kCaptionDMCFGDMPL = "Configuração das Contas Específicas do DMPL";
// Shared by the consultations of both registers, so that they sit under the same menu.
constexpr const char* kConsultaDMCFGDMPL =
    "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações\\000 Consulta";

// Columns made here allow null even though their fields are required: the screen demands the
// value, not the database. The size matters for text only, so the numeric columns leave it at 0.
fw::ColunaCampo ColunaDMCFGDMPL(fw::TipoColuna tipo, int tamanho = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

// Zero is a valid code, since the minimum is 0; only an empty value is refused. The detail passes
// false for `visivel` because both codes come from the column it hangs from.
fw::CampoTela CodigoDMCFGDMPL(const char* nome, const char* caption, bool visivel = true) {
    return {.nome = nome,
            .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
            .definicao = TnFieldDefinicao{.caption = caption,
                                          .tipo = TipoCampo::Integer,
                                          .required = true,
                                          .minimo = Variant(0),
                                          .visible = visivel}};
}

// The type and column of a company's DMPL column, shown by their descriptions and checked against them.
fw::CampoTela LigacaoDMCFGDMPL(const char* nome, const char* dicionario) {
    // Caption and type are not given here; the field refers to the dictionary entry by name.
    return {.nome = nome,
            .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
            .dicionario = dicionario,
            .required = true};
}

// The detail is linked by the whole key, so each account row belongs to exactly one column. ORDEM
// comes first in the sort, which makes the rows appear in the order in which moving up and down
// works; the key fields after it only settle ties. IMPRIMIR starts at 1, "Sempre". The unique
// index covers company and ORDEM together, so two companies may both have a column with ORDEM 1.
const fw::DeclaracaoTela kDeclDMCFGDMPL{
    .tabela = "CFGDMPL",
    .caption = kCaptionDMCFGDMPL,
    .chave = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               LigacaoDMCFGDMPL("CODIGOTIPOCONTA", "CODIGOTIPOCONTADMPL"),
               LigacaoDMCFGDMPL("CODIGOITEMCONTA", "CODIGOITEMCONTADMPL"),
               {.nome = "IMPRIMIR",
                .coluna = ColunaDMCFGDMPL(fw::TipoColuna::Smallint),
                .definicao = TnFieldDefinicao{.caption = "Imprimir",
                                              .tipo = TipoCampo::Smallint,
                                              .required = true,
                                              .padrao = Variant(1),
                                              .listaValores = "Sempre=1;Diferente de Zero=2;Maior que Zero=3;"
                                                              "Maior Igual a Zero=4;Menor que Zero=5;Menor "
                                                              "Igual a Zero=6;Somente Título=7;Movimento=8"}},
               {.nome = "ORDEM",
                .coluna = ColunaDMCFGDMPL(fw::TipoColuna::Integer),
                .definicao = TnFieldDefinicao{.caption = "Ordem Coluna",
                                              .tipo = TipoCampo::Integer,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(32767)}}},
    .detalhes = {{.classe = "TVornDMCFGDMPLCONTA",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = "Excluir a coluna exclui também as contas configuradas nela. Confirma?",
    .ordem = "ORDEM;CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA",
    // Two sessions saving the same ORDEM at once: the database keeps one.
    .indicesBanco = {{.nome = "UX_CFGDMPL_ORDEM", .colunas = {"CODIGOEMPRESA", "ORDEM"}, .unico = true}},
    .menus = {{.categoria = kCategoriaDMCFGDMPL,
               .caption = "Configuração das Contas e Colunas do DMPL",
               .ordem = 70}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCFGDMPL",
                                 .menus = {{.categoria = kConsultaDMCFGDMPL,
                                            .caption = kCaptionDMCFGDMPL,
                                            .ordem = 10,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "CfgDmpl",
                                              .campos = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA"}}},
};

// The account closes the key: one account may be configured in several columns, but only once in
// each. The key starts with company, type and column, so it helps little in finding an account's
// columns; the index on company and account serves that search. DETALHARHISTORICO is one character
// of text, "0" or "1", which is why its default is a string and not a number.
const fw::DeclaracaoTela kDeclDMCFGDMPLCONTA{
    .tabela = "CFGDMPLCONTA",
    .caption = "Configuração das Contas Específicas do DMPL - Conta",
    .chave = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               CodigoDMCFGDMPL("CODIGOTIPOCONTA", "Tipo Conta", false),
               CodigoDMCFGDMPL("CODIGOITEMCONTA", "Coluna do Demonstrativo", false),
               {.nome = "CONTACTB", .required = true},
               {.nome = "DETALHARHISTORICO",
                .coluna = ColunaDMCFGDMPL(fw::TipoColuna::Texto, 1),
                .definicao = TnFieldDefinicao{.caption = "Detalhar por Histórico",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 1,
                                              .required = true,
                                              .padrao = Variant("0"),
                                              .listaValores = "Sim=1;Não=0"}}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA;CONTACTB",
    // The DMPL reads the columns of an entry's account.
    .indicesBanco = {{.nome = "IX_CFGDMPLCONTA_CONTA", .colunas = {"CODIGOEMPRESA", "CONTACTB"}}},
    .menus = {{.categoria = "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações",
               .caption = "Configuração das Contas Específicas do DMPL - Conta",
               .ordem = 0,
               .acaoPai = "actTVornDMCFGDMPL"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCFGDMPLCONTA",
                                 .menus = {{.categoria = kConsultaDMCFGDMPL,
                                            .caption = "Configuração das Contas Específicas do DMPL - Conta",
                                            .controlaDireito = false}}},
};

} // namespace

TVornDMCFGDMPL::TVornDMCFGDMPL(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {}

// The base configuration runs first, and the actions and the delete check are added on top of it.
void TVornDMCFGDMPL::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto duplicar = std::make_unique<fw::TnActAbrirProcesso>(
        "actDuplicarSincronizar", "Duplicar / Sincronizar", "TVornDPDuplicarSincronCfgContasEspecifDMPL");
    duplicar->SetHint(kCaptionDMCFGDMPL);
    duplicar->SetAtalho("F6");
    Acoes().Add(std::move(duplicar));
    // The result of MoverColuna is dropped, so pressing the key on the first row simply does
    // nothing; the same holds for moving the last row down.
    auto& acima = Acoes().AddAction("actMoverParaCima", "Mover para Cima",
                                    [this](fw::TnAction&) { MoverColuna("acima"); });
    acima.SetHint("Move o item selecionado para cima");
    acima.SetAtalho("Ctrl+Alt+Up");
    auto& abaixo = Acoes().AddAction("actMoverParaBaixo", "Mover para Baixo",
                                     [this](fw::TnAction&) { MoverColuna("abaixo"); });
    abaixo.SetHint("Move o item selecionado para baixo");
    // The register's key is the column's use key (no dictionary type of its own to list in its lookup).
    fw::DepoisDoEvento(CDS(), fw::Evento::BeforeDelete,
                       [this] { fw::ChecarUsoExclusaoTela(*this, kUsoColunaDMPL, Declaracao().chave); });
}

// The company field confines the swap to one company. With columns A, B and C at ORDEM 1, 2 and 3,
// moving B "acima" leaves B at 1, A at 2 and C at 3.
bool TVornDMCFGDMPL::MoverColuna(std::string_view direcao) {
    return fw::MoverRegistroPorCampo(direcao, *this, "ORDEM", "CODIGOEMPRESA");
}

// Read in the database, so a column saved meanwhile by another session counts.
void TVornDMCFGDMPL::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto ordem = ds.FieldByName("ORDEM").Value();
    // Without a value there is nothing to compare; the field's own required rule deals with an
    // empty ORDEM.
    if (ordem.IsNull()) return;
    // The NOT leaves out the row being saved, or saving it unchanged would clash with itself. Say
    // type 2, column 5 is saved with ORDEM 3: a stored row of type 2, column 6 with ORDEM 3 is
    // found, while the stored row 2/5 is not. The values are given in the order in which the
    // parameters appear in the text.
    const auto outra = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT CODIGOTIPOCONTA, CODIGOITEMCONTA FROM CFGDMPL WHERE CODIGOEMPRESA = :pEmpresa AND ORDEM = "
        ":pOrdem AND NOT (CODIGOTIPOCONTA = :pTipo AND CODIGOITEMCONTA = :pItem)",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ordem, ds.FieldByName("CODIGOTIPOCONTA").Value(),
         ds.FieldByName("CODIGOITEMCONTA").Value()});
    // The check names the other column for the user, which a violation of the unique index would
    // not do. Valor(0, 0) and Valor(0, 1) follow the SELECT list, type and then column, so
    // reordering the list would swap them in the message.
    if (outra->RecordCount() > 0)
        throw fw::EnField("ORDEM", fmt::format("A ordem {} já é de outra coluna do DMPL desta empresa (tipo "
                                               "{}, coluna {}).",
                                               ordem.AsString(), outra->Valor(0, 0).AsString(),
                                               outra->Valor(0, 1).AsString()));
}

// In the saving transaction, after the column's own DELETE: asked again, since a use saved since the row was
// chosen keeps the column.
void TVornDMCFGDMPL::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // Uses the same type and key fields as the check on BeforeDelete; the two must stay alike, or
    // a column could pass one and be held by the other.
    fw::LiberarUsoExclusaoTela(*this, alteracao, kUsoColunaDMPL, Declaracao().chave);
    auto& provider = Provider();
    // The key is taken from the change being saved, because by now the row has left the dataset.
    // The order of the fields is that of the parameters in the DELETE below: company, type,
    // column.
    std::vector<Variant> chave;
    for (const char* campo : {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA"})
        chave.push_back(provider.PegarValorDelta(alteracao, campo, true));
    // All three key parts are needed: with fewer, accounts of the company's other columns would go
    // too. An account also configured in another column keeps its row there. Running in the saving
    // transaction, this deletion stands or falls with that of the column.
    GetSessao().GetConexao().ExecuteDirect("DELETE FROM CFGDMPLCONTA WHERE CODIGOEMPRESA = :pEmpresa AND "
                                           "CODIGOTIPOCONTA = :pTipo AND CODIGOITEMCONTA = :pItem",
                                           chave);
}

static const fw::RegistrarCadastro<TVornDMCFGDMPL> regDMCFGDMPL{"TVornDMCFGDMPL", kDeclDMCFGDMPL};
// The name must match the class given in the `.detalhes` of the column register, which is how the
// detail is found.
static const fw::RegistrarCadastro<> regDMCFGDMPLCONTA{"TVornDMCFGDMPLCONTA", kDeclDMCFGDMPLCONTA};

// An account's DMPL configuration goes with it.
static const fw::RegistrarUso usoCFGDMPLCONTAConta{{.tipo = "CONTACTB",
                                                    .tabela = "CFGDMPLCONTA",
                                                    .colunas = "CODIGOEMPRESA;CONTACTB",
                                                    .acao = fw::AcaoUso::Excluir}};

} // namespace vorn
