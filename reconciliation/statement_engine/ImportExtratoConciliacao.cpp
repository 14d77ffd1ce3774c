#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"

#include "framework/base/ChaveTexto.h"
#include "framework/base/Texto.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RowSet.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/GerenteSaldoExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace vorn {
namespace {

// A sequence taken by another session between our read and our write: the file starts again.
constexpr int kTentativasGravacaoExtrato = 3;

// Made for every line of the file and every stored line of its days: written into one kept text, piece by
// piece, instead of a new formatted one each time.
void ChaveDuplicidadeExtrato(std::string& chave, fw::Data data, std::string_view documento,
                             std::string_view identificador, int natureza, const fw::Decimal& valor,
                             std::string_view descricao) {
    chave.clear();
    fw::AcrescentarNumeroChave(chave, data.Serial());
    chave += '\x1f';
    chave += documento;
    chave += '\x1f';
    chave += identificador;
    chave += '\x1f';
    fw::AcrescentarNumeroChave(chave, natureza);
    chave += '\x1f';
    chave += fw::RoundValor(valor, 2).ToString();
    chave += '\x1f';
    chave += descricao;
}

std::string TextoColunaExtrato(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

fw::Variant TextoOuNuloExtrato(const std::string& t) {
    return t.empty() ? fw::Variant() : fw::Variant(t);
}

// The statement-line register's row hooks only read and write the database, so a chunk's save undone may
// run again: on PostgreSQL without a savepoint per line (two round trips each) unless a line fails.
void SalvarLoteExtrato(fw::TnDMClientDataSet& modulo) {
    fw::AplicarSemSavepointPorLinha(
        modulo.GetSessao().GetConexao(), {&modulo.Provider()}, [&modulo] { modulo.Salvar(); },
        [&modulo] { modulo.Salvar(); });
}

} // namespace

ResultadoImportacaoExtrato TVornImportExtratoConciliacao::Importar(ExtratoBancario extrato,
                                                                   const DestinoExtrato& destino) {
    const bool janela = !destino.janelaInicio.IsNull() && !destino.janelaFim.IsNull();
    if (janela)
        std::erase_if(extrato.linhas, [&](const LinhaExtrato& l) {
            return l.data < destino.janelaInicio || l.data > destino.janelaFim;
        });
    auto inicio = janela ? destino.janelaInicio : extrato.inicio;
    auto fim = janela ? destino.janelaFim : extrato.fim;
    for (const auto& l : extrato.linhas) {
        if (inicio.IsNull() || l.data < inicio) inicio = l.data;
        if (fim.IsNull() || l.data > fim) fim = l.data;
    }
    for (int tentativa = 1;; ++tentativa) {
        try {
            auto r = Gravar(extrato, destino, inicio, fim);
            Mensagens(destino, r);
            return r;
        } catch (const fw::EBancoDados& e) {
            const bool choque =
                e.Tipo() == fw::TipoErroBanco::ChaveDuplicada || e.Tipo() == fw::TipoErroBanco::IndiceUnico;
            if (!choque || tentativa == kTentativasGravacaoExtrato) throw;
        }
    }
}

ResultadoImportacaoExtrato TVornImportExtratoConciliacao::Gravar(const ExtratoBancario& extrato,
                                                                 const DestinoExtrato& destino,
                                                                 fw::Data inicio, fw::Data fim) {
    auto& con = sessao_.GetConexao();
    ResultadoImportacaoExtrato r{.lidas = extrato.linhas.size(), .inicio = inicio, .fim = fim};
    fw::Transacao transacao(con);
    if (destino.validarSaldo && destino.contaBancaria != 0)
        TVornGerenteSaldo(extrato, inicio, fim)
            .ProcessarSaldos(con, destino.contaBancaria, destino.janelaFim, mensagens_);
    if (extrato.linhas.empty()) {
        transacao.Confirmar();
        return r;
    }
    // The stored lines of the account over the statement's days: the keys already there and each day's
    // last sequence.
    std::unordered_set<std::string> existentes;
    std::map<std::int32_t, int> ultimaSequencia;
    const auto [menor, maior] =
        std::minmax_element(extrato.linhas.begin(), extrato.linhas.end(),
                            [](const LinhaExtrato& a, const LinhaExtrato& b) { return a.data < b.data; });
    const auto rs = con.ExecuteQuery(
        "SELECT DATALCTOBANC, SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO "
        "FROM "
        "CONCBANCLCTO WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CONTACTB = :pConta AND "
        "DATALCTOBANC BETWEEN :pInicio AND :pFim",
        {fw::Variant(destino.empresa), fw::Variant(destino.estab), fw::Variant(destino.contaCtb),
         fw::Variant(menor->data), fw::Variant(maior->data)});
    std::string chave;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto data = rs->Valor(i, 0).AsData();
        auto& ultima = ultimaSequencia[data.Serial()];
        ultima = std::max(ultima, rs->Valor(i, 1).AsInt());
        ChaveDuplicidadeExtrato(chave, data, TextoColunaExtrato(rs->Valor(i, 2)),
                                TextoColunaExtrato(rs->Valor(i, 3)),
                                rs->Valor(i, 4).IsNull() ? 0 : rs->Valor(i, 4).AsInt(),
                                rs->Valor(i, 5).IsNull() ? fw::Decimal() : rs->Valor(i, 5).AsDecimal(),
                                TextoColunaExtrato(rs->Valor(i, 6)));
        existentes.insert(chave);
    }
    auto dono = fw::CriarDMNovo("TVornDMConcBancLcto");
    auto& modulo = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    // In import mode the register states the imported origin of every line itself.
    modulo.SetImportacao(true);
    // Opened empty for the rows of the file, whatever the session has selected.
    modulo.SetVerificaSelecaoManual("");
    modulo.FetchRegistros("1 = 0");
    auto& ds = modulo.CDS();
    // Found once: the chunks' saves empty the rows, not the fields.
    auto& empresa = ds.FieldByName("CODIGOEMPRESA");
    auto& estab = ds.FieldByName("CODIGOESTAB");
    auto& contaCtb = ds.FieldByName("CONTACTB");
    auto& dataLcto = ds.FieldByName("DATALCTOBANC");
    auto& seqLcto = ds.FieldByName("SEQLCTOBANC");
    auto& documento = ds.FieldByName("NUMERODCTO");
    auto& identificador = ds.FieldByName("IDENTIFLCTOBANC");
    auto& naturezaLcto = ds.FieldByName("NATURLCTO");
    auto& valorLcto = ds.FieldByName("VALORLCTO");
    auto& descricao = ds.FieldByName("DESCRBANCO");
    auto& categoria = ds.FieldByName("CODIGOCATLAN");
    auto& nome = ds.FieldByName("NOME");
    fw::GravacaoEmLotes lotes(modulo, SalvarLoteExtrato, linhasPorLote_);
    const fw::ModoGravacaoEmLote emLote(modulo);
    for (const auto& l : extrato.linhas) {
        const int natureza = l.valor.Sign() < 0 ? -1 : 1;
        ChaveDuplicidadeExtrato(chave, l.data, l.documento, l.identificador, natureza, l.valor.Abs(),
                                l.descricao);
        if (existentes.contains(chave)) {
            ++r.existentes;
            continue;
        }
        const int sequencia = ++ultimaSequencia[l.data.Serial()];
        ds.Append();
        empresa.SetValue(fw::Variant(destino.empresa));
        estab.SetValue(fw::Variant(destino.estab));
        contaCtb.SetValue(fw::Variant(destino.contaCtb));
        dataLcto.SetValue(fw::Variant(l.data));
        seqLcto.SetValue(fw::Variant(sequencia));
        documento.SetValue(TextoOuNuloExtrato(l.documento));
        identificador.SetValue(TextoOuNuloExtrato(l.identificador));
        naturezaLcto.SetValue(fw::Variant(natureza));
        valorLcto.SetValue(fw::Variant(l.valor.Abs()));
        descricao.SetValue(TextoOuNuloExtrato(l.descricao));
        categoria.SetValue(l.categoria == 0 ? fw::Variant() : fw::Variant(l.categoria));
        nome.SetValue(fw::Variant(l.nome));
        ds.Post();
        lotes.LinhaPostada();
        ++r.importadas;
    }
    lotes.Concluir();
    transacao.Confirmar();
    return r;
}

void TVornImportExtratoConciliacao::Mensagens(const DestinoExtrato& destino,
                                              const ResultadoImportacaoExtrato& r) {
    auto& m = mensagens_;
    constexpr const char* kRaiz = "CONCILIACAOBANCARIA_MANUAL";
    if (!m.AcharNo(kRaiz)) m.AddConfirmacao("Importação do(s) arquivo(s): ", {}, kRaiz);
    const auto nome = sessao_.GetConexao().ExecuteQuery(
        "SELECT NOMEEMPRESA FROM EMPRESA WHERE CODIGOEMPRESA = :pEmpresa", {fw::Variant(destino.empresa)});
    const auto empresa =
        fmt::format("{} - {}", destino.empresa,
                    nome->RecordCount() ? TextoColunaExtrato(nome->Valor(0, 0)) : std::string());
    if (!m.AcharNo(empresa)) m.AddConfirmacao(empresa, kRaiz, empresa);
    const auto barra = destino.arquivo.find_last_of("/\\");
    const auto noArquivo = barra == std::string::npos ? destino.arquivo : destino.arquivo.substr(barra + 1);
    m.AddConfirmacao(destino.arquivo, empresa, noArquivo);
    m.AddInformacao(fmt::format("Quantidade de lançamentos no extrato entre {} a {}: {}", r.inicio.ToString(),
                                r.fim.ToString(), r.lidas),
                    noArquivo);
    m.AddConfirmacao(fmt::format("Quantidade de lançamentos bancários importados: {}", r.importadas),
                     noArquivo);
    if (r.existentes > 0)
        m.AddInformacao(
            fmt::format("Quantidade de lançamentos bancários ignorados, existentes: {}", r.existentes),
            noArquivo);
    // A file that brought nothing is not a success.
    if (r.lidas == 0)
        m.AddAviso("Nenhum lançamento bancário foi encontrado no extrato para o período.", noArquivo);
    else
        m.AddConfirmacao("Importação dos lançamentos bancários concluída!", noArquivo);
}

} // namespace vorn
