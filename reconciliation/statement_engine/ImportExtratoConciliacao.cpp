#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/GerenteSaldoExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

// A sequence taken by another session between our read and our write: the file starts again.
constexpr int kTentativasGravacaoExtrato = 3;

// The stored amount has the column's two places whatever the file wrote ("-100", "10.5"): both sides are
// compared at two places.
fw::Int128 CentavosDuplicidadeExtrato(const fw::Decimal& valor) {
    return fw::RoundValor(valor, 2).Rescale(2).Mantissa();
}

// What makes a line the same as a stored one of the account: date, document, identifier, nature, amount in
// cents and description.
std::uint64_t HashDuplicidadeExtrato(std::int32_t data, int natureza, fw::Int128 centavos,
                                     std::string_view documento, std::string_view identificador,
                                     std::string_view descricao) {
    const std::hash<std::string_view> texto;
    std::uint64_t h = static_cast<std::uint64_t>(data) * 0x9e3779b97f4a7c15ULL;
    const auto juntar = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    juntar(static_cast<std::uint64_t>(natureza));
    juntar(static_cast<std::uint64_t>(centavos));
    juntar(texto(documento));
    juntar(texto(identificador));
    juntar(texto(descricao));
    return h;
}

// The keys of the account's stored lines over the statement's days. The keys sit in one array and their
// texts one after another in one buffer, found through an open-addressed table of positions: a look-up
// reads a slot, then the key whose hash matches and its texts, with no division, list node or text of its
// own to free. Each stored line answers for one line of the file: a day with two equal fees of which one
// is stored takes the other.
class LinhasGravadasExtrato {
public:
    void Acrescentar(std::int32_t data, int natureza, const fw::Decimal& valor, std::string_view documento,
                     std::string_view identificador, std::string_view descricao) {
        const auto centavos = CentavosDuplicidadeExtrato(valor);
        chaves_.push_back(
            {.hash = HashDuplicidadeExtrato(data, natureza, centavos, documento, identificador, descricao),
             .centavos = centavos,
             .data = data,
             .natureza = natureza,
             .inicio = textos_.size(),
             .documento = static_cast<std::uint32_t>(documento.size()),
             .identificador = static_cast<std::uint32_t>(identificador.size()),
             .descricao = static_cast<std::uint32_t>(descricao.size())});
        textos_.append(documento).append(identificador).append(descricao);
    }

    // Once every stored line is in: the table of positions at most half full.
    void Indexar() {
        if (chaves_.empty()) return;
        bits_ = 1;
        while ((std::size_t{1} << bits_) < 2 * chaves_.size())
            ++bits_;
        posicoes_.assign(std::size_t{1} << bits_, kVazia);
        for (std::size_t i = 0; i < chaves_.size(); ++i) {
            auto p = Posicao(chaves_[i].hash);
            while (posicoes_[p] != kVazia)
                p = (p + 1) & Mascara();
            posicoes_[p] = static_cast<std::uint32_t>(i);
        }
    }

    // Whether a stored line not taken yet is the file's line, which then takes it. An account without
    // stored lines of those days answers without a key made.
    bool Tomar(const LinhaExtrato& l) {
        if (posicoes_.empty()) return false;
        const auto data = l.data.Serial();
        const int natureza = l.valor.Sign() < 0 ? -1 : 1;
        const auto centavos = CentavosDuplicidadeExtrato(l.valor.Abs());
        const auto h =
            HashDuplicidadeExtrato(data, natureza, centavos, l.documento, l.identificador, l.descricao);
        for (auto p = Posicao(h); posicoes_[p] != kVazia; p = (p + 1) & Mascara()) {
            auto& c = chaves_[posicoes_[p]];
            if (!c.tomada && c.hash == h && c.data == data && c.natureza == natureza &&
                c.centavos == centavos && Texto(c.inicio, c.documento) == l.documento &&
                Texto(c.inicio + c.documento, c.identificador) == l.identificador &&
                Texto(c.inicio + c.documento + c.identificador, c.descricao) == l.descricao) {
                c.tomada = true;
                return true;
            }
        }
        return false;
    }

private:
    // Positions into the key array: four bytes each keep the table small; an account's lines of one
    // statement's days are far fewer than 2^32 - 1.
    static constexpr std::uint32_t kVazia = UINT32_MAX;

    struct Chave {
        std::uint64_t hash;
        fw::Int128 centavos;
        std::int32_t data;
        int natureza;
        std::size_t inicio; // of the document in the text buffer; the identifier and description follow
        std::uint32_t documento, identificador, descricao;
        bool tomada = false;
    };

    std::size_t Mascara() const { return posicoes_.size() - 1; }
    // The hash's high bits after a multiplication: every bit of the hash counts.
    std::size_t Posicao(std::uint64_t h) const {
        return static_cast<std::size_t>((h * 0x9e3779b97f4a7c15ULL) >> (64 - bits_));
    }
    std::string_view Texto(std::size_t inicio, std::uint32_t tamanho) const {
        return std::string_view(textos_).substr(inicio, tamanho);
    }

    std::vector<Chave> chaves_;
    std::string textos_;
    std::vector<std::uint32_t> posicoes_;
    int bits_ = 0;
};

// Reads the account's stored lines of the days once, row by row: their keys, and each day's last sequence.
void LerLinhasGravadasExtrato(fw::Conexao& con, const DestinoExtrato& destino, fw::Data inicio, fw::Data fim,
                              LinhasGravadasExtrato& gravadas, std::map<std::int32_t, int>& ultimaSequencia) {
    const auto cmd = fw::ExecutarSQLInteiro(
        con,
        "SELECT DATALCTOBANC, SEQLCTOBANC, NUMERODCTO, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, DESCRBANCO "
        "FROM CONCBANCLCTO WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CONTACTB = :pConta "
        "AND DATALCTOBANC BETWEEN :pInicio AND :pFim",
        {fw::Variant(destino.empresa), fw::Variant(destino.estab), fw::Variant(destino.contaCtb),
         fw::Variant(inicio), fw::Variant(fim)});
    while (cmd->Proximo()) {
        const auto data = cmd->Valor(0).AsData().Serial();
        auto& ultima = ultimaSequencia[data];
        ultima = std::max(ultima, static_cast<int>(cmd->GetInt64(1)));
        // Lines stored before descriptions were trimmed still match the file's.
        gravadas.Acrescentar(data, static_cast<int>(cmd->GetInt64(4)), cmd->GetDecimal(5), cmd->GetTexto(2),
                             cmd->GetTexto(3), fw::TrimView(cmd->GetTexto(6)));
    }
    gravadas.Indexar();
}

// The codes of the bank transaction categories the table holds.
std::set<int> CategoriasCadastradasExtrato(fw::Conexao& con) {
    std::set<int> codigos;
    const auto cmd = fw::ExecutarSQLInteiro(con, "SELECT CODIGOCATLAN FROM CATLANCONTABIL");
    while (cmd->Proximo())
        codigos.insert(static_cast<int>(cmd->GetInt64(0)));
    return codigos;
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
    ResultadoImportacaoExtrato r{
        .lidas = extrato.linhas.size(), .inicio = inicio, .fim = fim, .passadas = extrato.passadas};
    fw::Transacao transacao(con);
    if (destino.validarSaldo && destino.contaBancaria != 0)
        TVornGerenteSaldo(extrato, inicio, fim)
            .ProcessarSaldos(con, destino.contaBancaria, destino.janelaFim, mensagens_);
    if (extrato.linhas.empty()) {
        transacao.Confirmar();
        return r;
    }
    LinhasGravadasExtrato gravadas;
    std::map<std::int32_t, int> ultimaSequencia;
    const auto [menor, maior] =
        std::minmax_element(extrato.linhas.begin(), extrato.linhas.end(),
                            [](const LinhaExtrato& a, const LinhaExtrato& b) { return a.data < b.data; });
    LerLinhasGravadasExtrato(con, destino, menor->data, maior->data, gravadas, ultimaSequencia);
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
    const auto categorias = CategoriasCadastradasExtrato(con);
    fw::GravacaoEmLotes lotes(modulo, SalvarLoteExtrato, linhasPorLote_);
    const fw::ModoGravacaoEmLote emLote(modulo);
    for (const auto& l : extrato.linhas) {
        if (gravadas.Tomar(l)) {
            ++r.existentes;
            continue;
        }
        const int natureza = l.valor.Sign() < 0 ? -1 : 1;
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
        if (l.categoria != 0 && !categorias.contains(l.categoria)) ++r.categoriasDesconhecidas[l.categoria];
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
    // The file as the user knows it: never a folder of the server.
    m.AddConfirmacao(fw::CaminhoParaUsuario(destino.arquivo), empresa, noArquivo);
    m.AddInformacao(fmt::format("Quantidade de lançamentos no extrato entre {} a {}: {}", r.inicio.ToString(),
                                r.fim.ToString(), r.lidas),
                    noArquivo);
    m.AddConfirmacao(fmt::format("Quantidade de lançamentos bancários importados: {}", r.importadas),
                     noArquivo);
    if (r.existentes > 0)
        m.AddInformacao(
            fmt::format("Quantidade de lançamentos bancários ignorados, existentes: {}", r.existentes),
            noArquivo);
    for (const auto& [codigo, linhas] : r.categoriasDesconhecidas)
        m.AddAviso(fmt::format("Categoria do lançamento {:03} não cadastrada, mantida com o seu número em {} "
                               "lançamento(s) bancário(s).",
                               codigo, linhas),
                   noArquivo);
    for (const auto& [natureza, linhas] : r.passadas)
        m.AddInformacao(
            fmt::format("Lançamentos bancários de natureza {} não importados (o extrato traz só os "
                        "de natureza \"DPV\", disponíveis): {}",
                        natureza.empty() ? std::string("em branco") : "\"" + natureza + "\"", linhas),
            noArquivo);
    // A file that brought nothing is not a success.
    if (r.lidas == 0)
        m.AddAviso("Nenhum lançamento bancário foi encontrado no extrato para o período.", noArquivo);
    else
        m.AddConfirmacao("Importação dos lançamentos bancários concluída!", noArquivo);
}

} // namespace vorn
