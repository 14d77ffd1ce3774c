// The bank transaction categories (CATLANCONTABIL) of the FEBRABAN statement layout, which banks write in
// each line of a CNAB 240 statement (columns 170 to 172) and some OFX files in <CATLAN>: their register,
// the lookup that statement lines and reconciliation rules take them from, and the published list written
// at every schema upgrade.

#include "framework/data/Dicionario.h"
#include "framework/db/LinhasPadrao.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kDicCatLanContabil = "CODIGOCATLAN";
constexpr const char* kCategoriaCatLanContabil =
    "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\10 Configurações";

const bool registroDicCatLanContabil = [] {
    // The library may be opened again in one process.
    if (!fw::AcharDefinicao(kDicCatLanContabil))
        fw::RegistrarDefinicao(kDicCatLanContabil, {.caption = "Categoria do Lançamento",
                                                    .hint = "Informe a categoria do lançamento bancário",
                                                    .tipo = TipoCampo::Smallint,
                                                    .tamanho = 3,
                                                    .displayFormat = "000",
                                                    .camposLigacao = kDicCatLanContabil});
    return true;
}();

const fw::DeclaracaoTela kDeclDMCatLanContabil{
    .tabela = "CATLANCONTABIL",
    .caption = "Categorias de Lançamento Bancário",
    .chave = "CODIGOCATLAN",
    .campos = {{.nome = "CODIGOCATLAN", .dicionario = kDicCatLanContabil, .required = true},
               fw::CampoDefinido(
                   "DESCRCATLAN",
                   {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 60, .required = true})},
    .menus = {{.categoria = kCategoriaCatLanContabil,
               .caption = "Categorias de Lançamento Bancário",
               .ordem = 60}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCatLanContabil",
                         .menus = {fw::EntradaConsulta({.caption = "Categorias de Lançamento Bancário",
                                                        .controlaDireito = false,
                                                        .criarMenu = false})},
                         .tipos = {kDicCatLanContabil},
                         .campoResultado = "DESCRCATLAN",
                         .camposChave = "CODIGOCATLAN"},
};

struct CategoriaFebraban {
    int codigo;
    const char* descricao;
};

// Debits from 101, credits from 201, as the layout lists them (116 is not used).
constexpr CategoriaFebraban kCategoriasFebraban[] = {
    {101, "Cheques"},
    {102, "Encargos"},
    {103, "Estornos"},
    {104, "Lançamento Avisado"},
    {105, "Tarifas"},
    {106, "Aplicação"},
    {107, "Empréstimo / Financiamento"},
    {108, "Câmbio"},
    {109, "CPMF"},
    {110, "IOF"},
    {111, "Imposto de Renda"},
    {112, "Pagamento Fornecedores"},
    {113, "Pagamento Salário"},
    {114, "Saque Eletrônico"},
    {115, "Ações"},
    {117, "Transferência entre Contas"},
    {118, "Devolução da Compensação"},
    {119, "Devolução de Cheque Depositado"},
    {120, "Transferência Interbancária (DOC, TED)"},
    {121, "Antecipação a Fornecedores"},
    {122, "OC / AEROPS"},
    {201, "Depósitos"},
    {202, "Líquido de Cobrança"},
    {203, "Devolução de Cheques"},
    {204, "Estornos"},
    {205, "Lançamento Avisado"},
    {206, "Resgate de Aplicação"},
    {207, "Empréstimo / Financiamento"},
    {208, "Câmbio"},
    {209, "Transferência Interbancária (DOC, TED)"},
    {210, "Ações"},
    {211, "Dividendos"},
    {212, "Seguro"},
    {213, "Transferência entre Contas"},
    {214, "Depósitos Especiais"},
    {215, "Devolução da Compensação"},
    {216, "OCT"},
    {217, "Pagamentos Fornecedores"},
    {218, "Pagamentos Diversos"},
    {219, "Pagamentos Salariais"},
};

fw::LinhasPadraoDef CategoriasPadraoCatLanContabil() {
    fw::LinhasPadraoDef def{
        .tabela = "CATLANCONTABIL", .colunas = {"CODIGOCATLAN", "DESCRCATLAN"}, .chave = 1};
    for (const auto& c : kCategoriasFebraban)
        def.linhas.push_back({Variant(c.codigo), Variant(c.descricao)});
    return def;
}

} // namespace

static const fw::RegistrarCadastro<> regDMCatLanContabil{"TVornDMCatLanContabil", kDeclDMCatLanContabil};
static const fw::RegistrarLinhasPadrao linhasCatLanContabil{CategoriasPadraoCatLanContabil()};
// The bank's code is kept as the file wrote it, known or not; the import reports the unknown ones.
static const fw::RegistrarLigacaoLivre livreCatLanConcBancLcto{
    {.tabela = "CONCBANCLCTO",
     .campo = "CODIGOCATLAN",
     .motivo = "categoria gravada como o banco a escreveu; a importação avisa a que não está cadastrada"}};

} // namespace vorn
