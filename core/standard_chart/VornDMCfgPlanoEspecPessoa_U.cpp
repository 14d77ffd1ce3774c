#include "core/standard_chart/VornDMCfgPlanoEspecPessoa_U.h"

#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoCfgPlanoEspecPessoa() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "CFGPLANOESPECPESSOA",
        .sql =
            "SELECT t_t.CODIGOEMPRESA, t_t.TIPOPESSOA, t_t.FORMAPESSOA, t_t.CLASSIFCONTA FROM "
            "CFGPLANOESPECPESSOA "
            "t_t /*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA, t_t.TIPOPESSOA, t_t.FORMAPESSOA, t_t.CLASSIFCONTA",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;TIPOPESSOA;FORMAPESSOA;CLASSIFCONTA",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "TIPOPESSOA",
                    .definicao =
                        fw::TnFieldDefinicao{
                            .caption = "Pessoa",
                            .hint = "Determine qual o tipo de pessoa que fará parte desta definição",
                            .tipo = fw::TipoCampo::Smallint,
                            .required = true,
                            .listaValores = "Clientes=1;Fornecedores=2"}},
                   {.nome = "FORMAPESSOA",
                    .definicao =
                        fw::TnFieldDefinicao{
                            .caption = "Tipo",
                            .hint = "Selecione o tipo de cliente/fornecedor que fará parte desta definição",
                            .tipo = fw::TipoCampo::Smallint,
                            .required = true,
                            .listaValores =
                                "Filtro Relatório=0;Pessoa Física dentro do Estado=1;Pessoa Física fora "
                                "do Estado=2;Pessoa Jurídica dentro do Estado=3;Pessoa Jurídica fora do "
                                "Estado=4;Exterior=10"}},
                   {.nome = "CLASSIFCONTA",
                    .definicao =
                        fw::TnFieldDefinicao{
                            .caption = "Classificação",
                            .hint =
                                "Informe a classificação (conta analítica) que deve ser utilizada para esta "
                                "definição",
                            .tipo = fw::TipoCampo::String,
                            .tamanho = 30,
                            .required = true}}},
        .classeConsulta = "TVornDCCfgPlanoEspecPessoa",
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
                             .caption = "Definição para Clientes e Fornecedores",
                             .ordem = 40},
        .verificaSelecao = "CodigoEmpresa",
    };
    return declaracao;
}

TVornDMCfgPlanoEspecPessoa::TVornDMCfgPlanoEspecPessoa(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoCfgPlanoEspecPessoa()) {}

void TVornDMCfgPlanoEspecPessoa::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    auto& sql = GetSessao().SQL();
    const auto empresa = cds.FieldByName("CODIGOEMPRESA").Value();
    const auto classif = cds.FieldByName("CLASSIFCONTA").Value();
    const std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pClassif";
    if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", condicao, {empresa, classif}))
        throw fw::EnField("CLASSIFCONTA", "A classificação da conta informada não existe!");
    if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", condicao + " AND TIPOCONTA = 2", {empresa, classif}))
        throw fw::EnField("CLASSIFCONTA", "A classificação da conta informada deve ser do tipo Analítica!");
    const auto& forma = cds.FieldByName("FORMAPESSOA");
    if (forma.AsInteger() != 0 && cds.State() == fw::EstadoDataSet::Insert &&
        sql.PegarTemRegistro("CFGPLANOESPECPESSOA", "CODIGOEMPRESA",
                             "CODIGOEMPRESA = :pEmpresa AND TIPOPESSOA = :pTipo AND FORMAPESSOA = :pForma",
                             {empresa, cds.FieldByName("TIPOPESSOA").Value(), forma.Value()}))
        throw fw::EnField("FORMAPESSOA",
                          "Não é permitido cadastrar mais de uma forma para Cliente ou Fornecedor!");
}

static const fw::RegistrarClasse<TVornDMCfgPlanoEspecPessoa> regDMCfgPlanoEspecPessoa{
    "TVornDMCfgPlanoEspecPessoa", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoCfgPlanoEspecPessoa(), "TVornDMCfgPlanoEspecPessoa")};

} // namespace vorn
