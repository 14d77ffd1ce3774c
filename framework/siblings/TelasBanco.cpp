// Stand-in screens of the bank accounts and the companies that hold them. Reached by class name. A user
// limited to some companies lists and saves only the accounts it reaches
// (framework/siblings/TitularesContaBancaria.h).

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"
#include "framework/siblings/TitularesContaBancaria.h"

#include <fmt/format.h>

namespace fw {
namespace {

using irmaos::Campo;

// The read with the accounts the user does not reach left out.
template <class Base> class TelaContaBancaria : public Base {
public:
    using Base::Base;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<Variant>& valores = {}) override {
        auto todos = valores;
        const auto conta = fmt::format("{}.CODIGOCONTABANCARIA", AliasDaTela(this->Declaracao()));
        Base::FetchRegistros(FiltroContasBancariasDoUsuario(this->GetSessao(), filtro, conta, todos), ordem,
                             todos);
    }
};

class TnDMContaBancariaTelas : public TelaContaBancaria<TnDMClientDataSet> {
public:
    using TelaContaBancaria::TelaContaBancaria;

protected:
    void ValidarDado() override {
        TelaContaBancaria::ValidarDado();
        ExigirContaBancariaDoUsuario(GetSessao(), CDS().FieldByName("CODIGOCONTABANCARIA").Value());
    }
};

// NOMEBANCO is the lookup's result (the dictionary's CODIGOCONTABANCARIA shows it): read, never written.
const DeclaracaoTela kDeclContaBancaria{
    .tabela = "CONTABANCARIA",
    .sql = "SELECT C.CODIGOCONTABANCARIA, C.CODIGOBANCO, C.NUMEROAGENCIA, C.NUMEROCONTA, C.DIGITOCONTA, "
           "B.NOMEBANCO FROM CONTABANCARIA C LEFT JOIN BANCO B ON B.CODIGOBANCO = C.CODIGOBANCO /*SELECAO*/ "
           "ORDER BY C.CODIGOCONTABANCARIA",
    .alias = "C",
    .chave = "CODIGOCONTABANCARIA",
    .campos = {irmaos::CampoDicionario("CODIGOCONTABANCARIA"),
               irmaos::Obrigatorio(Campo("CODIGOBANCO", "Banco", TipoCampo::Smallint, 4)),
               Campo("NUMEROAGENCIA", "Agência", TipoCampo::Integer, 9),
               Campo("NUMEROCONTA", "Conta", TipoCampo::Largeint, 18),
               irmaos::CampoTexto("DIGITOCONTA", "Dígito", 2),
               {.nome = "NOMEBANCO",
                .definicao =
                    TnFieldDefinicao{.caption = "Nome do Banco", .tipo = TipoCampo::String, .tamanho = 50},
                .readOnly = true,
                .daTabela = false}},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Bancos", "Contas Bancárias", 10)},
    .consulta =
        irmaos::Consulta("TNurexDCContaBancaria", irmaos::MenuCadastro("Bancos", "Contas Bancárias", 10),
                         {"CODIGOCONTABANCARIA"}, "CodigoContaBancaria", "NomeBanco"),
};

// The companies that hold a bank account, the selected company's: the statement import and the conference
// take an account only for a company that holds it. The sequence is the row's own number, taken at the save.
const DeclaracaoTela kDeclContaBancariaEmpresa{
    .tabela = "CONTABANCARIAEMPRESA",
    .chave = "SEQ",
    .campos = {{.nome = "SEQ",
                .definicao = TnFieldDefinicao{.caption = "Sequência",
                                              .tipo = TipoCampo::Integer,
                                              .tamanho = 9,
                                              .autoIncrementar = true}},
               irmaos::Obrigatorio(irmaos::CampoDicionario("CODIGOCONTABANCARIA")),
               irmaos::CampoDicionario("CODIGOEMPRESA")},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOCONTABANCARIA",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Bancos", "Empresas das Contas Bancárias", 20)},
};

} // namespace

static const RegistrarCadastro<TnDMContaBancariaTelas, TelaContaBancaria<TnDCClientDataSet>> regContaBancaria{
    "TNurexDMContaBancaria", kDeclContaBancaria};
static const RegistrarCadastro<> regContaBancariaEmpresa{"TNurexDMContaBancariaEmpresa",
                                                         kDeclContaBancariaEmpresa};

} // namespace fw
