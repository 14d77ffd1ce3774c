/*
 * Reads an NF-e XML into a NotaNFe, or answers a RecusaNFe with the reason for the first thing
 * that stops it. LerArquivo checks the size and loads the bytes; LerTexto brings them to UTF-8,
 * parses them and walks down from the NFe element, matching names without their prefix. Missing
 * optional elements become empty fields, while a missing or malformed key, date or total refuses
 * the whole invoice. Doubts about authorisation or environment do not refuse it: they go along as
 * warnings in the result.
 */
#include "core/rural_cash_book/LeitorNFeLCDPR.h"

#include "framework/base/Texto.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace vorn {
namespace {

// "nfe:infNFe" gives "infNFe", and a name without a colon comes back whole. The view points into
// the parsed document's own text, so it must not outlive it.
std::string_view NomeLocalNFe(const char* nome) {
    std::string_view n(nome);
    const auto p = n.find(':');
    return p == std::string_view::npos ? n : n.substr(p + 1);
}

// The first child element of that local name, whatever its prefix.
pugi::xml_node FilhoNFe(pugi::xml_node pai, std::string_view nome) {
    for (auto f = pai.first_child(); f; f = f.next_sibling())
        if (f.type() == pugi::node_element && NomeLocalNFe(f.name()) == nome) return f;
    return {};
}

// A null `pai` or an absent child gives an empty string, since pugixml answers null nodes with
// empty values. Callers rely on this to chain lookups without testing each level.
std::string TextoNFe(pugi::xml_node pai, std::string_view nome) {
    return fw::Trim(FilhoNFe(pai, nome).child_value());
}

// Depth-first search in document order, so the invoice is found both as the root element and
// inside a wrapper such as nfeProc. With several invoices in one file, the first one is taken.
pugi::xml_node AcharNFe(pugi::xml_node no) {
    for (auto f = no.first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element) continue;
        if (NomeLocalNFe(f.name()) == "NFe") return f;
        if (auto achado = AcharNFe(f)) return achado;
    }
    return {};
}

std::string DigitosNFe(std::string_view s) {
    std::string d;
    for (const char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}

ParteNFe LerParteNFe(pugi::xml_node parte, std::string_view endereco) {
    ParteNFe p;
    p.CPFCNPJ = TextoNFe(parte, "CNPJ");
    // CPF is read when CNPJ is absent or empty, and `pessoaFisica` turns true when it holds
    // something. With neither, the document number stays empty and the flag false.
    if (p.CPFCNPJ.empty()) {
        p.CPFCNPJ = TextoNFe(parte, "CPF");
        p.pessoaFisica = !p.CPFCNPJ.empty();
    }
    p.Nome = TextoNFe(parte, "xNome");
    p.IE = TextoNFe(parte, "IE");
    // `endereco` names the address element, which differs between the issuer (enderEmit) and the
    // recipient (enderDest). Without that element the address fields are empty.
    const auto e = FilhoNFe(parte, endereco);
    p.Lgr = TextoNFe(e, "xLgr");
    p.Numero = TextoNFe(e, "nro");
    p.Bairro = TextoNFe(e, "xBairro");
    p.CodigoMunic = TextoNFe(e, "cMun");
    p.NomeMunic = TextoNFe(e, "xMun");
    p.UF = TextoNFe(e, "UF");
    p.CEP = TextoNFe(e, "CEP");
    p.CodigoPais = TextoNFe(e, "cPais");
    p.NomePais = TextoNFe(e, "xPais");
    return p;
}

// At most `maximo` bytes, never cutting a character in two.
std::string CortarNFe(std::string s, std::size_t maximo) {
    if (s.size() <= maximo) return s;
    // s[maximo] is the first byte to be dropped; while it is a UTF-8 continuation byte (10xxxxxx)
    // the cut moves back. Cutting "ação" to 2 bytes would split "ç" (C3 A7), so the cut falls to 1
    // and leaves "a".
    while (maximo > 0 && (static_cast<unsigned char>(s[maximo]) & 0xC0) == 0x80)
        --maximo;
    s.resize(maximo);
    return s;
}

// ISO-8859-1 bytes as UTF-8.
std::string Latin1ParaUtf8NFe(std::string_view s) {
    std::string r;
    r.reserve(s.size() + s.size() / 8);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else {
            // Each byte from 0x80 up becomes two: 0xE7 ("ç") gives 0xC0 | 3 = 0xC3 and 0x80 | 0x27
            // = 0xA7.
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

bool DeclaraLatin1NFe(std::string_view texto) {
    if (texto.substr(0, 5) != "<?xml") return false;
    const auto fim = texto.find("?>");
    // Only the declaration is searched, so the words "latin1" in a product name do not count. A
    // declaration that is never closed yields an empty string and thus false.
    auto declaracao = std::string(texto.substr(0, fim == std::string_view::npos ? 0 : fim));
    std::transform(declaracao.begin(), declaracao.end(), declaracao.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return declaracao.find("iso-8859-1") != std::string::npos ||
           declaracao.find("latin1") != std::string::npos;
}

// "AAAA-MM-DD..." as written (the issuer's own day, whatever its offset).
std::optional<fw::Data> DataEmissaoNFe(const std::string& texto) {
    // The length test comes first because it makes positions 4 and 7 valid to read.
    // "2024-03-31T23:30:00-03:00" gives 2024-03-31, with no shift to another time zone.
    if (texto.size() < 10 || texto[4] != '-' || texto[7] != '-') return std::nullopt;
    try {
        return fw::Data::Parse(texto.substr(0, 10));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The layout's amount (TDec_1302): up to 13 whole digits, "." before the decimals, no sign, no thousands.
std::optional<fw::Decimal> ValorLayoutNFe(const std::string& texto) {
    const auto ponto = texto.find('.');
    const auto inteiros = texto.substr(0, ponto);
    const auto decimais = ponto == std::string::npos ? std::string() : texto.substr(ponto + 1);
    const auto digitos = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    // all_of is true for an empty string, hence the separate tests for empty parts: "12." and ".5"
    // are refused. "1.234,56" splits at the point into "1" and "234,56", and the comma refuses it
    // instead of letting it be read as another amount.
    if (inteiros.empty() || inteiros.size() > 13 || !digitos(inteiros) || !digitos(decimais) ||
        (ponto != std::string::npos && decimais.empty()))
        return std::nullopt;
    return fw::Decimal::TryParse(texto);
}

// The authorisation protocol lies beside the invoice (nfeProc); a test-environment invoice has no value.
std::vector<std::string> AvisosNFe(pugi::xml_node nfe, pugi::xml_node ide, pugi::xml_node dest) {
    std::vector<std::string> avisos;
    // Inside nfeProc the parent holds protNFe as the invoice's sibling; for a bare NFe the parent
    // is the document itself, so the lookup finds nothing and the missing protocol is reported.
    const auto protocolo = FilhoNFe(nfe.parent(), "protNFe");
    if (!protocolo) {
        avisos.push_back("a NF-e não traz o protocolo de autorização.");
    } else if (const auto cStat = TextoNFe(FilhoNFe(protocolo, "infProt"), "cStat");
               !cStat.empty() && cStat != "100" && cStat != "150") {
        avisos.push_back("o protocolo da NF-e não é de autorização (situação " + cStat + ").");
    }
    auto nome = TextoNFe(dest, "xNome");
    std::transform(nome.begin(), nome.end(), nome.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Either sign is enough: the environment code or the phrase in the recipient's name, compared
    // in upper case.
    if (TextoNFe(ide, "tpAmb") == "2" || nome.find("SEM VALOR FISCAL") != std::string::npos)
        avisos.push_back("a NF-e foi emitida em ambiente de homologação (sem valor fiscal).");
    return avisos;
}

} // namespace

std::variant<NotaNFe, RecusaNFe> LeitorNFeLCDPR::LerArquivo(const std::filesystem::path& arquivo) {
    std::error_code erro;
    // The size is taken before reading, so a file over the limit is never loaded into memory. The
    // error_code form reports a missing file as a refusal instead of an exception.
    const auto tamanho = std::filesystem::file_size(arquivo, erro);
    if (erro) return RecusaNFe{"o arquivo não pôde ser lido."};
    if (tamanho > kTamanhoMaximo) return RecusaTamanho();
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return RecusaNFe{"o arquivo não pôde ser lido."};
    std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LerTexto(std::move(texto));
}

std::variant<NotaNFe, RecusaNFe> LeitorNFeLCDPR::LerTexto(std::string texto) {
    if (texto.size() > kTamanhoMaximo) return RecusaTamanho();
    // The byte order mark must go first, as DeclaraLatin1NFe expects "<?xml" at the very first
    // byte.
    if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
    // Invoices never declare a DOCTYPE: a file that does is not read at all (no entity is ever expanded).
    if (texto.find("<!DOCTYPE") != std::string::npos || texto.find("<!ENTITY") != std::string::npos)
        return RecusaNFe{"o arquivo declara DOCTYPE ou entidades, o que uma NF-e não tem."};
    // Conversion comes before parsing because the parser is told the text is UTF-8, whatever the
    // declaration says; the byte cuts below count on UTF-8 too.
    if (DeclaraLatin1NFe(texto)) texto = Latin1ParaUtf8NFe(texto);
    pugi::xml_document doc;
    const auto r = doc.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) return RecusaNFe{"o arquivo não é um XML válido."};
    const auto nfe = AcharNFe(doc);
    if (!nfe) return RecusaNFe{"o arquivo não contém uma NF-e."};
    const auto inf = FilhoNFe(nfe, "infNFe");
    if (!inf) return RecusaNFe{"a NF-e não tem o elemento infNFe."};
    NotaNFe n;
    // Keeps the digits of Id, dropping its letters; an absent attribute reads as empty and fails
    // the length test.
    n.chaveAcesso = DigitosNFe(inf.attribute("Id").value());
    if (n.chaveAcesso.size() != 44) return RecusaNFe{"a NF-e não tem uma chave de acesso de 44 dígitos."};
    const auto ide = FilhoNFe(inf, "ide");
    const auto emit = FilhoNFe(inf, "emit");
    if (!ide || !emit) return RecusaNFe{"a NF-e não tem a identificação ou o emitente."};
    n.tipoNF = fw::InteiroOuZero(TextoNFe(ide, "tpNF"));
    const auto numero = DigitosNFe(TextoNFe(ide, "nNF"));
    // Up to 15 digits fit a 64-bit integer, so stoll cannot overflow; an empty or longer number
    // becomes 0 and does not refuse the invoice.
    n.numero = numero.empty() || numero.size() > 15 ? 0 : std::stoll(numero);
    n.naturezaOperacao = CortarNFe(TextoNFe(ide, "natOp"), 50);
    const auto data = DataEmissaoNFe(TextoNFe(ide, "dhEmi"));
    if (!data) return RecusaNFe{"a data de emissão (dhEmi) da NF-e é inválida."};
    n.dataEmissao = *data;
    n.emitente = LerParteNFe(emit, "enderEmit");
    n.destinatario = LerParteNFe(FilhoNFe(inf, "dest"), "enderDest");
    for (auto f = inf.first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element || NomeLocalNFe(f.name()) != "det") continue;
        // The separator goes in once there is text before it, giving "Soja;Milho". The joined list
        // is cut to 300 bytes after the loop, so its last name may be incomplete.
        if (!n.produtos.empty()) n.produtos += ";";
        n.produtos += TextoNFe(FilhoNFe(f, "prod"), "xProd");
    }
    n.produtos = CortarNFe(std::move(n.produtos), 300);
    const auto textoVnf = TextoNFe(FilhoNFe(FilhoNFe(inf, "total"), "ICMSTot"), "vNF");
    const auto vnf = ValorLayoutNFe(textoVnf);
    // An absent total and a malformed one get different messages; the malformed text is quoted,
    // cut to 30 bytes.
    if (!vnf)
        return RecusaNFe{textoVnf.empty() ? std::string("a NF-e não tem o valor total (vNF).")
                                          : "o valor total (vNF) \"" + CortarNFe(textoVnf, 30) +
                                                "\" não é um valor da NF-e (até 13 dígitos inteiros, "
                                                "decimais após ponto)."};
    n.valor = fw::RoundValor(*vnf);
    n.avisos = AvisosNFe(nfe, ide, FilhoNFe(inf, "dest"));
    return n;
}

} // namespace vorn
