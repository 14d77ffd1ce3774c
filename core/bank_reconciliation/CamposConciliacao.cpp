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

namespace {

// The pair answered last, while the transaction keeps the same reads: the next row mostly names it again,
// and is answered without its key being made and looked up.
template <class Valor> struct UltimaLidaConciliacao {
    std::uint64_t marca = 0;
    fw::Variant empresa;
    fw::Variant outro;
    Valor valor{};

    const Valor* Achar(std::uint64_t marcaAtual, const fw::Variant& e, const fw::Variant& o) const {
        return marcaAtual != 0 && marca == marcaAtual && fw::MesmoValorExato(empresa, e) &&
                       fw::MesmoValorExato(outro, o)
                   ? &valor
                   : nullptr;
    }
    void Guardar(std::uint64_t marcaAtual, const fw::Variant& e, const fw::Variant& o, Valor v) {
        marca = marcaAtual;
        empresa = e;
        outro = o;
        valor = v;
    }
};

// What a run of rows in one writing transaction looks up again and again (every statement line of an import
// names the same establishment and account): read once while the transaction keeps what it read.
struct LidosConciliacao {
    explicit LidosConciliacao(fw::Sessao&) {}
    fw::LeiturasTransacao<int> tiposConta;
    fw::LeiturasTransacao<bool> estabelecimentos;
    UltimaLidaConciliacao<int> ultimoTipoConta;
    UltimaLidaConciliacao<bool> ultimoEstabelecimento;
};

std::string ChaveLidaConciliacao(const fw::Variant& empresa, const fw::Variant& outro) {
    return empresa.AsString() + '|' + outro.AsString();
}

} // namespace

int TipoContaConciliacao(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta) {
    if (empresa.IsNull() || conta.IsNull()) return 0;
    auto& con = sessao.GetConexao();
    auto& servico = sessao.Servico<LidosConciliacao>();
    auto& ultimo = servico.ultimoTipoConta;
    if (const auto* tipo = ultimo.Achar(fw::MarcaLeiturasTransacao(con), empresa, conta)) return *tipo;
    auto& lidos = servico.tiposConta;
    auto chave = ChaveLidaConciliacao(empresa, conta);
    int tipo = 0;
    if (const auto* lido = lidos.Achar(con, chave)) {
        tipo = *lido;
    } else {
        const auto rs = con.ExecuteQuery(
            "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
            {empresa, conta});
        if (rs->RecordCount() == 0) return 0;
        tipo = rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt();
        lidos.Guardar(con, std::move(chave), tipo);
    }
    ultimo.Guardar(fw::MarcaLeiturasTransacao(con), empresa, conta, tipo);
    return tipo;
}

void ExigirEstabelecimento(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& estab,
                           const std::string& campo) {
    if (empresa.IsNull() || estab.IsNull()) return;
    auto& con = sessao.GetConexao();
    auto& servico = sessao.Servico<LidosConciliacao>();
    auto& ultimo = servico.ultimoEstabelecimento;
    if (ultimo.Achar(fw::MarcaLeiturasTransacao(con), empresa, estab)) return;
    auto& lidos = servico.estabelecimentos;
    auto chave = ChaveLidaConciliacao(empresa, estab);
    if (!lidos.Achar(con, chave)) {
        const auto rs =
            con.ExecuteQuery("SELECT 1 FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                             {empresa, estab});
        if (rs->RecordCount() == 0)
            throw fw::EnField(campo, fmt::format("Filial não cadastrada: {} da empresa {}", estab.AsString(),
                                                 empresa.AsString()));
        lidos.Guardar(con, std::move(chave), true);
    }
    ultimo.Guardar(fw::MarcaLeiturasTransacao(con), empresa, estab, true);
}

void ExigirContaBancaria(fw::Conexao& con, const fw::Variant& conta, const std::string& campo) {
    if (conta.IsNull()) return;
    const auto rs =
        con.ExecuteQuery("SELECT 1 FROM CONTABANCARIA WHERE CODIGOCONTABANCARIA = :pConta", {conta});
    if (rs->RecordCount() == 0)
        throw fw::EnField(campo, fmt::format("Conta bancária não cadastrada: {}", conta.AsString()));
}

} // namespace vorn
