#include "company_chart/VornDCGruPessoa_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/data/Dicionario.h"
#include "framework/session/Personalizacao.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclDCGruPessoa{
    .tabela = "GRUPESSOA",
    .sql = "SELECT T_T.CODIGOGRUPESSOA, T_T.DESCRGRUPESSOA FROM GRUPESSOA T_T /*SELECAO*/ ORDER BY "
           "T_T.CODIGOGRUPESSOA",
    .alias = "T_T",
    .chave = "CODIGOGRUPESSOA",
    .campos = {{.nome = "CODIGOGRUPESSOA",
                .definicao =
                    TnFieldDefinicao{.tipo = TipoCampo::Smallint,
                                     .tamanho = 4,
                                     .required = true,
                                     .minimo = Variant(1),
                                     .maximo = Variant(9999),
                                     .mensagemErro = "Código da grupo clientes e fornecedores inválido!",
                                     .autoIncrementar = true}},
               {.nome = "DESCRGRUPESSOA",
                .definicao = TnFieldDefinicao{.caption = "Descrição Grupo",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 50,
                                              .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRGRUPESSOA"}},
};

std::vector<ItemMenu> MenuDCGruPessoa() {
    using enum ModuloSistema;
    constexpr const char* categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas";
    constexpr const char* caption = "Grupo de Clientes/Fornecedores";
    return {
        {{static_cast<int>(Vorn)}, categoria, caption, 50},
        {{static_cast<int>(Nurex), static_cast<int>(Lomba)}, categoria, caption, 50},
    };
}

} // namespace

TVornDCGruPessoa::TVornDCGruPessoa(Sessao& sessao) : TnDCClientDataSet(sessao, kDeclDCGruPessoa) {}

static const RegistrarClasse<TVornDCGruPessoa> regDCGruPessoa{
    "TVornDCGruPessoa", "TnDMClientDataSet",
    AcoesPorModulo("TVornDCGruPessoa", MenuDCGruPessoa(), SelecaoAcao::Nenhuma)};

static const RegistroLigacao ligacaoDCGruPessoa{"CODIGOGRUPESSOA",
                                                {.classeConsulta = "VornDCGruPessoa",
                                                 .classeCadastro = "VornDMGruPessoa",
                                                 .camposChave = "CodigoGruPessoa",
                                                 .campoResultado = ""}};

} // namespace fw
