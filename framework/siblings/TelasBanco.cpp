// Stand-in screens of the bank accounts. Reached by class name. A user limited to some companies lists and
// saves only the accounts it reaches (framework/siblings/TitularesContaBancaria.h).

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

} // namespace

static const RegistrarCadastro<TnDMContaBancariaTelas, TelaContaBancaria<TnDCClientDataSet>> regContaBancaria{
    "TNurexDMContaBancaria", kDeclContaBancaria};

} // namespace fw
