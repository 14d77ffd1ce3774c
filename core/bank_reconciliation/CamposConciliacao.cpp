#include "core/bank_reconciliation/CamposConciliacao.h"

#include "framework/db/Conexao.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

fw::CampoTela CampoEmpresaConciliacao() {
    return {.nome = "CODIGOEMPRESA", .required = true, .visible = false};
}

fw::CampoTela CampoContaConciliacao(std::string nome, std::string caption, std::string hint, bool requerido,
                                    bool analitica) {
    fw::CampoTela c{.nome = nome,
                    .dicionario = "CONTACTB",
                    .caption = std::move(caption),
                    .required = requerido,
                    .camposLigacao = "CODIGOEMPRESA;" + nome};
    if (!hint.empty()) c.hint = std::move(hint);
    if (analitica) c.escolhaConsulta = fw::CampoTela::EscolhaConsulta{"TIPOCONTA", fw::Variant(2)};
    return c;
}

const std::string& ListaCategoriasLancamento() {
    static const std::string lista =
        "Tarifas Bancárias=1;Juros=2;Rendimentos de Aplicações=3;Transferências=4;Pagamentos a "
        "Fornecedores=5;Recebimentos de Clientes=6;Salários=7;Impostos e Tributos=8;Empréstimos e "
        "Financiamentos=9;Cartão de Crédito=10;Depósitos=11;Saques=12;Cheques=13;Outros=99";
    return lista;
}

namespace {

// What a run of rows in one writing transaction looks up again and again (every statement line of an import
// names the same establishment and account): read once while the transaction keeps what it read.
struct LidosConciliacao {
    explicit LidosConciliacao(fw::Sessao&) {}
    fw::LeiturasTransacao<int> tiposConta;
    fw::LeiturasTransacao<bool> estabelecimentos;
};

std::string ChaveLidaConciliacao(const fw::Variant& empresa, const fw::Variant& outro) {
    return empresa.AsString() + '|' + outro.AsString();
}

} // namespace

int TipoContaConciliacao(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta) {
    if (empresa.IsNull() || conta.IsNull()) return 0;
    auto& con = sessao.GetConexao();
    auto& lidos = sessao.Servico<LidosConciliacao>().tiposConta;
    auto chave = ChaveLidaConciliacao(empresa, conta);
    if (const auto* tipo = lidos.Achar(con, chave)) return *tipo;
    const auto rs = con.ExecuteQuery(
        "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {empresa, conta});
    if (rs->RecordCount() == 0) return 0;
    const int tipo = rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt();
    lidos.Guardar(con, std::move(chave), tipo);
    return tipo;
}

void ExigirEstabelecimento(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& estab,
                           const std::string& campo) {
    if (empresa.IsNull() || estab.IsNull()) return;
    auto& con = sessao.GetConexao();
    auto& lidos = sessao.Servico<LidosConciliacao>().estabelecimentos;
    auto chave = ChaveLidaConciliacao(empresa, estab);
    if (lidos.Achar(con, chave)) return;
    const auto rs = con.ExecuteQuery(
        "SELECT 1 FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab", {empresa, estab});
    if (rs->RecordCount() == 0)
        throw fw::EnField(campo, fmt::format("Filial não cadastrada: {} da empresa {}", estab.AsString(),
                                             empresa.AsString()));
    lidos.Guardar(con, std::move(chave), true);
}

void ExigirContaBancaria(fw::Conexao& con, const fw::Variant& conta, const std::string& campo) {
    if (conta.IsNull()) return;
    const auto rs =
        con.ExecuteQuery("SELECT 1 FROM CONTABANCARIA WHERE CODIGOCONTABANCARIA = :pConta", {conta});
    if (rs->RecordCount() == 0)
        throw fw::EnField(campo, fmt::format("Conta bancária não cadastrada: {}", conta.AsString()));
}

} // namespace vorn
