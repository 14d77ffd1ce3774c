#include "reconciliation/statement_engine/LeitorOfx.h"

#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"
#include "reconciliation/statement_engine/ValoresExtrato.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

namespace vorn {
namespace {

// Deep enough for any statement; a file nesting further is refused before it is walked.
constexpr std::size_t kProfundidadeMaximaOfx = 256;

std::string MaiusculasOfx(std::string_view t) {
    std::string s(t);
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

[[noreturn]] void RecusarOfx(const std::string& texto) {
    throw fw::ENError("Extrato inválido: " + texto);
}

// A statement is ASCII but for a few accented letters: the ASCII runs, the same bytes in UTF-8, are copied
// whole and only the other bytes converted.
std::string Cp1252ParaUtf8Ofx(std::string_view bytes) {
    std::string texto;
    texto.reserve(bytes.size() + bytes.size() / 8);
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    auto i = bytes.begin();
    while (i != bytes.end()) {
        const auto fim = std::find_if_not(i, bytes.end(), ascii);
        texto.append(i, fim);
        if (fim == bytes.end()) break;
        texto += fw::Cp1252ParaUtf8(std::string_view(&*fim, 1));
        i = fim + 1;
    }
    return texto;
}

// The text in UTF-8. Valid UTF-8 is kept whatever the header declares (banks declare "CHARSET:1252" over
// UTF-8 bytes, which converted again would read "CRÃ‰DITO"); a file that declares UTF-8 and is not is
// refused; anything else is Windows-1252.
std::string TextoDoArquivoOfx(std::string_view bytes, std::string_view cabecalho) {
    if (fw::EhTextoValidoUTF8(bytes)) return std::string(bytes);
    const auto cab = MaiusculasOfx(cabecalho);
    const bool utf8Declarado =
        cab.find("UTF-8") != std::string::npos || cab.find("CHARSET:UTF") != std::string::npos ||
        (cab.find("<?XML") != std::string::npos && cab.find("ENCODING=") == std::string::npos);
    const bool ansiDeclarado = cab.find("1252") != std::string::npos ||
                               cab.find("8859") != std::string::npos ||
                               cab.find("USASCII") != std::string::npos;
    if (utf8Declarado && !ansiDeclarado)
        RecusarOfx("o arquivo declara a codificação UTF-8, mas contém caracteres que não são UTF-8.");
    return Cp1252ParaUtf8Ofx(bytes);
}

// "&amp;", "&lt;" and the like as their characters; a bare "&" stays.
std::string EntidadesOfx(std::string_view t) {
    static const std::vector<std::pair<std::string_view, char>> nomes{
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string s;
    s.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        bool trocou = false;
        if (t[i] == '&')
            for (const auto& [nome, c] : nomes)
                if (t.substr(i, nome.size()) == nome) {
                    s += c;
                    i += nome.size();
                    trocou = true;
                    break;
                }
        if (!trocou) s += t[i++];
    }
    return s;
}

bool InicioNomeOfx(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool CharNomeOfx(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-' || c == ':';
}

// Builds the document from the repaired body. Elements opened and never closed that hold nothing are empty:
// what followed them goes back to their parent.
class MontadorDocumento {
public:
    explicit MontadorDocumento(pugi::xml_document& doc) : pilha_{doc} {}

    // `linhaInicial`: the file's line where `t` starts, for the refusals that name a line.
    void Montar(std::string_view t, std::size_t linhaInicial) {
        texto_ = t;
        linhaInicial_ = linhaInicial;
        std::size_t i = 0;
        while (i < t.size()) {
            const auto lt = t.find('<', i);
            if (lt == std::string_view::npos) {
                Texto(t.substr(i));
                break;
            }
            const auto fimMarca = MarcaEm(t, lt);
            if (fimMarca == 0) {
                // Not a tag: the "<" is text.
                const auto proximo = t.find('<', lt + 1);
                Texto(t.substr(i, (proximo == std::string_view::npos ? t.size() : proximo) - i));
                i = proximo == std::string_view::npos ? t.size() : proximo;
                continue;
            }
            Texto(t.substr(i, lt - i));
            Marca(t.substr(lt, fimMarca - lt), lt);
            i = fimMarca;
        }
        FlushTexto();
        if (pilha_.size() > 1)
            RecusarOfx(fmt::format("o arquivo termina antes de fechar a marca <{}> (arquivo incompleto).",
                                   pilha_.back().name()));
        if (!raizFechada_) RecusarOfx("o arquivo não tem conteúdo.");
    }

private:
    // The position after the tag that starts at lt, or 0 when no tag starts there.
    static std::size_t MarcaEm(std::string_view t, std::size_t lt) {
        if (lt + 1 >= t.size()) return 0;
        const char c = t[lt + 1];
        if (c == '?' || c == '!') {
            const auto fim = t.find('>', lt);
            return fim == std::string_view::npos ? 0 : fim + 1;
        }
        std::size_t j = lt + 1 + (c == '/' ? 1 : 0);
        if (j >= t.size() || !InicioNomeOfx(t[j])) return 0;
        while (j < t.size() && CharNomeOfx(t[j]))
            ++j;
        while (j < t.size() && (t[j] == ' ' || t[j] == '\t'))
            ++j;
        return j < t.size() && t[j] == '>' ? j + 1 : 0;
    }

    void Texto(std::string_view t) { textoFolha_.append(t); }

    // The file's line of position `pos` of the body, counted once forward as the tags come in order.
    std::size_t LinhaEm(std::size_t pos) {
        linhaContada_ +=
            static_cast<std::size_t>(std::count(texto_.begin() + static_cast<std::ptrdiff_t>(posContada_),
                                                texto_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
        posContada_ = pos;
        return linhaInicial_ + linhaContada_;
    }

    void FlushTexto() {
        const auto t = fw::TrimView(textoFolha_);
        if (t.empty()) {
            textoFolha_.clear();
            return;
        }
        if (pilha_.size() < 3 || !folhaAberta_)
            RecusarOfx(fmt::format("texto fora de uma marca: \"{}\".", t.substr(0, 40)));
        if (t.find('&') == std::string_view::npos)
            pilha_.back().text().set(t.data(), t.size());
        else
            pilha_.back().text().set(EntidadesOfx(t).c_str());
        textoFolha_.clear();
        ultimaFolha_ = pilha_.back().name();
        pilha_.pop_back();
        folhaAberta_ = false;
    }

    void Marca(std::string_view marca, std::size_t pos) {
        if (marca[1] == '?' || marca[1] == '!') {
            FlushTexto();
            return;
        }
        const bool fecha = marca[1] == '/';
        auto nome = MaiusculasOfx(marca.substr(fecha ? 2 : 1));
        nome.erase(std::find_if(nome.begin(), nome.end(), [](char c) { return !CharNomeOfx(c); }),
                   nome.end());
        FlushTexto();
        if (fecha)
            Fechar(nome);
        else
            Abrir(nome, pos);
    }

    void Abrir(const std::string& nome, std::size_t pos) {
        if (raizFechada_) RecusarOfx(fmt::format("marca <{}> depois do fim do extrato.", nome));
        // No element of a statement holds one of its own name: "<MEMO><MEMO>PIX" is a broken line.
        if (folhaAberta_ && pilha_.size() > 1 && nome == pilha_.back().name())
            RecusarOfx(
                fmt::format("linha {}: marca <{}> aberta dentro de outra <{}>.", LinhaEm(pos), nome, nome));
        if (pilha_.size() > kProfundidadeMaximaOfx) RecusarOfx("marcas aninhadas além do admissível.");
        pilha_.push_back(pilha_.back().append_child(nome.c_str()));
        folhaAberta_ = true;
        ultimaFolha_.clear();
    }

    void Fechar(const std::string& nome) {
        if (ultimaFolha_ == nome) {
            // The end tag of a leaf already ended by its text.
            ultimaFolha_.clear();
            return;
        }
        ultimaFolha_.clear();
        const auto it = std::find_if(pilha_.rbegin(), pilha_.rend() - 1,
                                     [&](const pugi::xml_node& n) { return nome == n.name(); });
        if (it == pilha_.rend() - 1)
            RecusarOfx(fmt::format("marca </{}> sem a abertura correspondente.", nome));
        // Each element left open above it held nothing: its children go to its parent after it.
        while (pilha_.back().name() != nome) {
            auto vazio = pilha_.back();
            pilha_.pop_back();
            auto pai = pilha_.back();
            auto depois = vazio;
            while (auto filho = vazio.first_child())
                depois = pai.insert_move_after(filho, depois);
        }
        pilha_.pop_back();
        folhaAberta_ = false;
        if (pilha_.size() == 1) raizFechada_ = true;
    }

    std::vector<pugi::xml_node> pilha_;
    std::string textoFolha_;
    std::string_view texto_;
    std::size_t linhaInicial_ = 1;
    std::size_t linhaContada_ = 0;
    std::size_t posContada_ = 0;
    std::string ultimaFolha_;
    bool folhaAberta_ = false;
    bool raizFechada_ = false;
};

// Reads the elements of the statement's vocabulary from the document.
class LeitorDocumento {
public:
    explicit LeitorDocumento(ExtratoBancario& extrato) : extrato_(extrato) {}

    void Ler(const pugi::xml_node& raiz) {
        ExigirExtrato(raiz);
        Percorrer(raiz);
        // Bank 748 writes its cooperative's three digits before the account number.
        if (extrato_.banco == "748" && extrato_.conta.size() > 3) extrato_.conta.erase(0, 3);
    }

private:
    static std::string Texto(const pugi::xml_node& n) { return n.text().get(); }

    // The bank's answer of an error (a session expired, an account refused) carries no statement: it is
    // refused as the bank put it, not read as a statement of no account.
    static void ExigirExtrato(const pugi::xml_node& raiz) {
        if (raiz.select_node("//STMTRS") || raiz.select_node("//CCSTMTRS")) return;
        for (const auto& item : raiz.select_nodes("//STATUS")) {
            const auto status = item.node();
            if (fw::Trim(Texto(status.child("SEVERITY"))) != "ERROR") continue;
            const auto mensagem = fw::Trim(Texto(status.child("MESSAGE")));
            const auto codigo = fw::Trim(Texto(status.child("CODE")));
            RecusarOfx(fmt::format(
                "o arquivo é uma resposta de erro do banco{}{}, sem extrato.",
                mensagem.empty() ? "" : fmt::format(" (\"{}\")", fw::TrechoParaMensagem(mensagem)),
                codigo.empty() ? "" : fmt::format(", código {}", fw::TrechoParaMensagem(codigo))));
        }
    }
    static std::string Digitos(const std::string& t) {
        std::string s;
        for (const char c : fw::Trim(t))
            if (std::isdigit(static_cast<unsigned char>(c)))
                s += c;
            else if (c == 'X' || c == 'x')
                s += '0';
        return s;
    }

    // `transacao` names the transaction in a refusal (0: none).
    fw::Data Data(const pugi::xml_node& n, std::string_view onde, int transacao = 0) {
        const auto d = LerDataExtrato(n.text().get());
        if (!d)
            RecusarOfx(
                fmt::format("data inválida \"{}\" em <{}>{}.", Texto(n), n.name(), Onde(onde, transacao)));
        return *d;
    }
    fw::Decimal Valor(const pugi::xml_node& n, std::string_view onde, int transacao = 0) {
        const auto v = LerValorExtrato(n.text().get());
        if (!v)
            RecusarOfx(
                fmt::format("valor inválido \"{}\" em <{}>{}.", Texto(n), n.name(), Onde(onde, transacao)));
        return *v;
    }
    static std::string Onde(std::string_view onde, int transacao) {
        return transacao == 0 ? std::string(onde) : fmt::format(" da transação {}", transacao);
    }

    void Percorrer(const pugi::xml_node& no) {
        for (const auto& filho : no.children()) {
            if (filho.type() != pugi::node_element) continue;
            const std::string_view nome = filho.name();
            if (nome == "STMTTRN")
                LerTransacao(filho);
            else if (nome == "DTSTART" && extrato_.inicio.IsNull()) {
                if (!Vazio(filho)) extrato_.inicio = Data(filho, "");
            } else if (nome == "DTEND" && extrato_.fim.IsNull()) {
                if (!Vazio(filho)) extrato_.fim = Data(filho, "");
            } else if (nome == "LEDGERBAL")
                LerSaldo(filho);
            else if (nome == "LEDGER") {
                if (!Vazio(filho)) extrato_.saldoFinal = Valor(filho, "");
            } else if (nome == "BANKID" || nome == "BRANCHID" || nome == "ACCTID")
                LerConta(nome, Texto(filho));
            else
                Percorrer(filho);
        }
    }

    // An element written empty ("<BALAMT></BALAMT>") holds no value: an optional one is left out.
    static bool Vazio(const pugi::xml_node& n) { return fw::TrimView(n.text().get()).empty(); }

    // The closing balance is the ledger one, never the available one.
    void LerSaldo(const pugi::xml_node& no) {
        if (const auto v = no.child("BALAMT"); v && !Vazio(v)) extrato_.saldoFinal = Valor(v, " do saldo");
        if (const auto d = no.child("DTASOF"); d && !Vazio(d)) extrato_.dataSaldo = Data(d, " do saldo");
    }

    void LerConta(std::string_view nome, const std::string& texto) {
        auto& campo = nome == "BANKID"     ? extrato_.banco
                      : nome == "BRANCHID" ? extrato_.agencia
                                           : extrato_.conta;
        const auto valor = Digitos(texto);
        if (!campo.empty() && campo != valor)
            RecusarOfx("o arquivo traz mais de uma conta bancária; importe um extrato por conta.");
        campo = valor;
        // OFX writes the bank with leading zeros ("0341").
        if (nome == "BANKID") {
            const auto p = campo.find_first_not_of('0');
            campo = p == std::string::npos ? "0" : campo.substr(p);
        }
    }

    void LerTransacao(const pugi::xml_node& trn) {
        ++transacoes_;
        LinhaExtrato linha;
        bool temData = false, temValor = false;
        const auto lerFilhos = [&](const auto& self, const pugi::xml_node& no) -> void {
            for (const auto& c : no.children()) {
                if (c.type() != pugi::node_element) continue;
                const std::string_view nome = c.name();
                if (nome == "GENTRN")
                    self(self, c);
                else if (nome == "STMTTRN")
                    RecusarOfx(fmt::format("transação dentro da transação {}.", transacoes_));
                else if (nome == "DTPOSTED")
                    linha.data = Data(c, "", transacoes_), temData = true;
                else if (nome == "TRNAMT")
                    linha.valor = Valor(c, "", transacoes_), temValor = true;
                else if (nome == "FITID")
                    linha.identificador = fw::TrimView(c.text().get());
                else if (nome == "CHKNUM" || nome == "CHECKNUM")
                    linha.documento = Texto(c);
                else if (nome == "MEMO")
                    linha.descricao = Texto(c);
                else if (nome == "NAME")
                    linha.nome = Texto(c);
                else if (nome == "TRNTYPE")
                    linha.tipo = fw::TrimView(c.text().get());
                else if (nome == "CATLAN")
                    linha.categoria = CategoriaExtrato(Texto(c));
            }
        };
        lerFilhos(lerFilhos, trn);
        if (!temData) RecusarOfx(fmt::format("a transação {} não tem data (<DTPOSTED>).", transacoes_));
        if (!temValor) RecusarOfx(fmt::format("a transação {} não tem valor (<TRNAMT>).", transacoes_));
        linha.documento = DocumentoExtrato(linha.documento);
        extrato_.linhas.push_back(std::move(linha));
    }

    ExtratoBancario& extrato_;
    int transacoes_ = 0;
};

} // namespace

ExtratoBancario LerExtratoOfx(std::string_view bytes, TipoArquivoExtrato tipo) {
    const auto raiz = tipo == TipoArquivoExtrato::Ofc ? std::string_view("<OFC>") : std::string_view("<OFX>");
    const auto maiusculas = MaiusculasOfx(bytes.substr(0, std::min<std::size_t>(bytes.size(), 64 * 1024)));
    const auto inicio = maiusculas.find(raiz);
    if (inicio == std::string::npos)
        RecusarOfx(fmt::format("a marca {} não foi encontrada no início do arquivo.", raiz));
    if (bytes.find('\0') != std::string_view::npos) RecusarOfx("o arquivo contém dados binários.");
    const auto corpo = TextoDoArquivoOfx(bytes.substr(inicio), bytes.substr(0, inicio));
    pugi::xml_document doc;
    const auto linhaCorpo =
        1 + static_cast<std::size_t>(
                std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(inicio), '\n'));
    MontadorDocumento(doc).Montar(corpo, linhaCorpo);
    ExtratoBancario extrato;
    extrato.tipo = tipo;
    LeitorDocumento(extrato).Ler(doc);
    // Bank 273 writes debits as positive amounts.
    if (extrato.banco == "273")
        for (auto& l : extrato.linhas)
            if (l.tipo == "DEBIT" && l.valor.Sign() > 0) l.valor = -l.valor;
    return extrato;
}

} // namespace vorn
