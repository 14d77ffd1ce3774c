#include "company_chart/VornDCDRE_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "company_chart/TextoClassificado.h"
#include "framework/data/Dicionario.h"
#include "framework/session/Personalizacao.h"

namespace fw {
namespace {

constexpr int kTamanhoTextoDCDRE = 110;

DeclaracaoTela DeclaracaoDCDRE() {
    return {
        .tabela = "DRE",
        // A derived table, so that a filter on DESCRCONTADRE reads the joined text.
        .sql = "SELECT * FROM (SELECT D.CODIGODRE, D.CONTADRE, D.TIPOCLASSIFDRE, " +
               ExpressaoTextoClassificado("D.CLASSIFCONTADRE", "D.TIPOCLASSIFDRE", "D.DESCRCONTADRE",
                                          kTamanhoTextoDCDRE) +
               " AS DESCRCONTADRE, D.TIPOCONTADRE, D.CLASSIFCONTADRE FROM DRE D) T_T /*SELECAO*/ ORDER BY "
               "T_T.CODIGODRE, T_T.CONTADRE",
        .alias = "T_T",
        .chave = "CODIGODRE;CONTADRE",
        .campos = {{.nome = "CODIGODRE", .caption = "Demonstração", .required = true},
                   {.nome = "CONTADRE",
                    .definicao = TnFieldDefinicao{.caption = "Conta Demonstração",
                                                  .tipo = TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .required = true,
                                                  .minimo = Variant(1),
                                                  .maximo = Variant(9999999999LL),
                                                  .mensagemErro = "Conta do DRE / DOAR inválida!",
                                                  .autoIncrementar = true}},
                   {.nome = "TIPOCLASSIFDRE",
                    .definicao =
                        TnFieldDefinicao{.caption = "S/A",
                                         .hint = "Use valor fixo 01 (um)",
                                         .tipo = TipoCampo::Smallint,
                                         .required = true,
                                         .mensagemErro =
                                             "Tipo classificação DRE / DOAR inválido, use fixo 1 (um)!",
                                         .listaValores = "S=1; =2",
                                         .naoImportar = true}},
                   {.nome = "DESCRCONTADRE",
                    .definicao = TnFieldDefinicao{.caption = "Classificação / Descrição",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = kTamanhoTextoDCDRE}},
                   {.nome = "TIPOCONTADRE",
                    .definicao =
                        TnFieldDefinicao{
                            .caption = "Tipo",
                            .tipo = TipoCampo::Smallint,
                            .required = true,
                            .padrao = Variant(1),
                            .listaValores =
                                "Normal=1;Resultado=2;Fórmula=3;Resultado Líquido=4;Resultado Agrupado=5"}},
                   {.nome = "CLASSIFCONTADRE",
                    .definicao = TnFieldDefinicao{.caption = "Classificação",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 30,
                                                  .required = true,
                                                  .visible = false}}},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGODRE;DESCRCONTADRE"}},
    };
}

const DeclaracaoTela kDeclDCDRE = DeclaracaoDCDRE();

std::vector<ItemMenu> MenuDCDRE() {
    using enum ModuloSistema;
    constexpr const char* caption = "Plano Demonstrações Contábeis";
    return {
        {{static_cast<int>(Vorn)},
         "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 Consultas",
         caption,
         6},
        {{static_cast<int>(Prael)},
         "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
         caption,
         0},
        {{static_cast<int>(Lomba)},
         "01 Cadastros\\06 Plano de Contas\\00 Consultas\\00 Contabilidade",
         caption,
         0},
    };
}

} // namespace

TVornDCDRE::TVornDCDRE(Sessao& sessao) : TnDCClientDataSet(sessao, kDeclDCDRE) {}

void TVornDCDRE::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTADRE"), CDS().FieldByName("TIPOCLASSIFDRE"));
}

static const RegistrarClasse<TVornDCDRE> regDCDRE{
    "TVornDCDRE", "TnDMClientDataSet", AcoesPorModulo("TVornDCDRE", MenuDCDRE(), SelecaoAcao::Nenhuma)};

static const RegistroLigacao ligacaoDCDRE{"CONTADRE",
                                          {.classeConsulta = "VornDCDRE",
                                           .classeCadastro = "VornDMDRE",
                                           .camposChave = "CodigoDRE;ContaDRE",
                                           .campoResultado = ""}};

} // namespace fw
