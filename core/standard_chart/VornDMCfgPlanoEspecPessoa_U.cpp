/*
 * Keeps, per company, which account classification serves each kind of client or supplier, and
 * checks each definition against the company's chart. The declaration describes the register and
 * names its lookup, a small class local to this source, and one registration binds all three.
 * Validation queries the database, so it needs the session's SQL access as well as the current
 * row.
 */
#include "core/standard_chart/VornDMCfgPlanoEspecPessoa_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

// The lookup lists every company's definitions and shows the company by its name.
class TVornDCCfgPlanoEspecPessoa : public fw::TnDCClientDataSet {
public:
    // The declaration ties selection to CodigoEmpresa. Passing an empty value here lifts that for
    // the lookup, in line with the empty verificaSelecao in its menu entry.
    TVornDCCfgPlanoEspecPessoa(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDCClientDataSet(s, d) {
        SetVerificaSelecaoManual({});
    }

protected:
    void ConfigurarCampo(fw::TnField& campo) override {
        TnDCClientDataSet::ConfigurarCampo(campo);
        // The name is folded before the comparison, so the literal has to stay in lower case.
        if (fw::DobrarNome(campo.Nome()) == "codigoempresa") campo.SetVisible(false);
    }
};

} // namespace

// CLASSIFCONTA is part of the key, so the key alone would accept two rows for the same company,
// person type and form with different classifications. ValidarDado covers that case. Form 0 is the
// report filter and may have several classifications.
const fw::DeclaracaoTela kDeclCfgPlanoEspecPessoa{
    .tabela = "CFGPLANOESPECPESSOA",
    .chave = "CODIGOEMPRESA;TIPOPESSOA;FORMAPESSOA;CLASSIFCONTA",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true},
         {.nome = "TIPOPESSOA",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Pessoa",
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
                  .listaValores = "Filtro Relatório=0;Pessoa Física dentro do Estado=1;Pessoa Física fora "
                                  "do Estado=2;Pessoa Jurídica dentro do Estado=3;Pessoa Jurídica fora do "
                                  "Estado=4;Exterior=10"}},
         {.nome = "CLASSIFCONTA",
          .definicao =
              fw::TnFieldDefinicao{
                  .caption = "Classificação",
                  .hint = "Informe a classificação (conta analítica) que deve ser utilizada para esta "
                          "definição",
                  .tipo = fw::TipoCampo::String,
                  .tamanho = 30,
                  .required = true}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Definição para Clientes e Fornecedores",
               .ordem = 40}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCfgPlanoEspecPessoa",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              .caption = "Definição para Clientes e Fornecedores",
                              .ordem = 32,
                              .criarHTTP = false,
                              .verificaSelecao = std::string()})}},
};

// Checks run from general to specific: the classification must exist in the company's chart, then
// belong to an analytic account, and only then is the form checked for repetition. The first
// failure throws, so the user sees one message, attached to the field concerned.
void TVornDMCfgPlanoEspecPessoa::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    auto& sql = GetSessao().SQL();
    const auto empresa = cds.FieldByName("CODIGOEMPRESA").Value();
    const auto classif = cds.FieldByName("CLASSIFCONTA").Value();
    // Shared by the two chart queries, which is why both pass the same pair of values in the same
    // order.
    const std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pClassif";
    if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", condicao, {empresa, classif}))
        throw fw::EnField("CLASSIFCONTA", "A classificação da conta informada não existe!");
    // Reached only when the classification exists, so a failure here means that no account with it
    // has type 2.
    if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", condicao + " AND TIPOCONTA = 2", {empresa, classif}))
        throw fw::EnField("CLASSIFCONTA", "A classificação da conta informada deve ser do tipo Analítica!");
    const auto& forma = cds.FieldByName("FORMAPESSOA");
    // Applies to inserts only, since a row being edited could find itself in the table. If company
    // 1 already has clients with form 3 under 1.1.01, inserting form 3 under 1.1.02 is refused
    // although the key differs.
    if (forma.AsInteger() != 0 && cds.State() == fw::EstadoDataSet::Insert &&
        sql.PegarTemRegistro("CFGPLANOESPECPESSOA", "CODIGOEMPRESA",
                             "CODIGOEMPRESA = :pEmpresa AND TIPOPESSOA = :pTipo AND FORMAPESSOA = :pForma",
                             {empresa, cds.FieldByName("TIPOPESSOA").Value(), forma.Value()}))
        throw fw::EnField("FORMAPESSOA",
                          "Não é permitido cadastrar mais de uma forma para Cliente ou Fornecedor!");
}

// Takes the register class and the lookup class together. It follows the declaration because it
// reads it during static initialization.
static const fw::RegistrarCadastro<TVornDMCfgPlanoEspecPessoa, TVornDCCfgPlanoEspecPessoa>
    regDMCfgPlanoEspecPessoa{"TVornDMCfgPlanoEspecPessoa", kDeclCfgPlanoEspecPessoa};

} // namespace vorn
