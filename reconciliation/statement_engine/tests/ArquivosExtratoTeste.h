/*
 * Builds complete bank statement files in memory as strings, for tests of the code that reads
 * them. The OFX and OFC functions return mostly fixed text, while the CNAB ones assemble
 * fixed-width records through Cnab. Cnab240Extrato and Cnab200Extrato take the details from the
 * caller, and Cnab240EmLotes cuts up and renumbers what Cnab240Extrato writes. The amounts, counts
 * and columns are tied to one another, so a change to one figure usually calls for another.
 */
#pragma once
// Statement files written by hand from the published layouts: OFX 1.x (SGML header, Windows-1252, unclosed
// leaf tags), OFX 2.x (XML, UTF-8), OFC, CNAB 240 segment E and CNAB 200 lines placed by column.

#include "framework/base/Codificacao.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::teste {

// A fixed-width line of `largura` blanks with the pieces written at their 1-based columns.
inline std::string Cnab(std::size_t largura, const std::vector<std::pair<int, std::string>>& pecas) {
    // Pieces are written in the order given, so a later one overwrites an earlier one where they
    // overlap. Columns count bytes, and a column below 1 or well past the width makes replace
    // throw.
    std::string l(largura, ' ');
    for (const auto& [coluna, texto] : pecas)
        l.replace(static_cast<std::size_t>(coluna - 1), texto.size(), texto);
    // A piece that runs over the end lengthens the line, and the cut restores it: ten characters
    // at column 236 of 240 make 245, of which the last five are dropped.
    return l.substr(0, largura) + "\r\n";
}

// The three movements, -10.50, 1200,00 and -100.00, add up to the default balance of 1089.50, so
// the period opens at zero unless `saldo` is changed. The second has a decimal comma, an empty
// FITID and a bare ampersand, and the third a loose "<" in its text. The available balance is
// fixed at 999.00, so a reader that takes it for the ledger balance gives a different figure.
inline std::string Ofx1Sgml(std::string_view conta = "123456", std::string_view fim = "20260331",
                            std::string_view saldo = "1089.50", std::string_view dataSaldo = {}) {
    // Without a date of its own, the balance is dated on the last day of the statement.
    if (dataSaldo.empty()) dataSaldo = fim;
    // The accented letters are written as single Windows-1252 bytes. The literal is split after
    // \xe7 because the following "a" is a hexadecimal digit and would be taken into the escape.
    const auto texto = fmt::format(
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:"
        "1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>"
        "\r\n"
        "<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<DTSERVER>20260401120000[-3:BRT]\r\n"
        "<LANGUAGE>POR\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1001\r\n"
        "<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n"
        "<BANKID>0341\r\n<BRANCHID>1234\r\n<ACCTID>{}\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n"
        "<BANKTRANLIST>\r\n<DTSTART>20260301\r\n<DTEND>{}\r\n"
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20260305120000[-3:BRT]\r\n<TRNAMT>-10.50\r\n<FITID>A1\r\n"
        "<CHECKNUM>00012\r\n<NAME>Banco\r\n<MEMO>Tarifa &amp; Cia &lt;pacote&gt;\r\n</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20260306\r\n<TRNAMT>1200,00\r\n<FITID>\r\n"
        "<MEMO>Dep\xf3sito em conta & poupan\xe7"
        "a\r\n</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20260310\r\n<TRNAMT>-100.00\r\n<FITID>A3\r\n"
        "<MEMO>Saque 24h < 500\r\n</STMTTRN>\r\n"
        "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>{}\r\n<DTASOF>{}\r\n</LEDGERBAL>\r\n"
        "<AVAILBAL>\r\n<BALAMT>999.00\r\n<DTASOF>{}\r\n</AVAILBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n"
        "</BANKMSGSRSV1>\r\n</OFX>\r\n",
        conta, fim, saldo, dataSaldo, dataSaldo);
    return texto;
}

// The movements of -60.00 and 250.00 add 190.00, so a ledger balance of 740.00 means an opening
// one of 550.00. The available balance of 800.00 differs from it. Every tag is closed here, and
// lines end in a bare line feed.
inline std::string Ofx2Xml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
           "NEWFILEUID=\"NONE\"?>\n"
           "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>BRL</CURDEF>"
           "<BANKACCTFROM><BANKID>237</BANKID><BRANCHID>0001</BRANCHID><ACCTID>98765</ACCTID>"
           "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20260301000000</DTSTART>"
           "<DTEND>20260331000000</DTEND>\n"
           "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260302</DTPOSTED><TRNAMT>-60.00</TRNAMT>"
           "<FITID>X1</FITID><MEMO>Pagamento água &amp; luz</MEMO></STMTTRN>\n"
           "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20260303</DTPOSTED><TRNAMT>250.00</TRNAMT>"
           "<FITID>X2</FITID><MEMO>Recebimento</MEMO></STMTTRN>\n"
           "</BANKTRANLIST><LEDGERBAL><BALAMT>740.00</BALAMT><DTASOF>20260331</DTASOF></LEDGERBAL>"
           "<AVAILBAL><BALAMT>800.00</BALAMT><DTASOF>20260331</DTASOF></AVAILBAL></STMTRS></STMTTRNRS>"
           "</BANKMSGSRSV1></OFX>\n";
}

// Both movements carry TRNTYPE 1 although one is -35.00 and the other 100.00, so only the sign of
// the amount tells them apart. The first has an identifier and a zero check number; the second has
// an empty identifier and check number 77. The literal is split after \xe9 since "d" is a
// hexadecimal digit too.
inline std::string Ofc() {
    return "<OFC>\r\n<DTSERVER>20260401\r\n<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>001\r\n<BRANCHID>0001\r\n"
           "<ACCTID>55443\r\n<ACCTTYPE>0\r\n</"
           "ACCTFROM>\r\n<STMTRS>\r\n<DTSTART>20260301\r\n<DTEND>20260331\r\n"
           "<LEDGER>500.00\r\n<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20260304\r\n<TRNAMT>-35.00\r\n<FITID>"
           "X1\r\n"
           "<CHKNUM>0\r\n<MEMO>Tarifa\r\n</STMTTRN>\r\n<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20260305\r\n"
           "<TRNAMT>100.00\r\n<FITID>\r\n<CHKNUM>77\r\n<MEMO>Cr\xe9"
           "dito\r\n</STMTTRN>\r\n</STMTRS>\r\n"
           "</ACCTSTMT>\r\n</OFC>\r\n";
}

// Header, two batches (balances 1,000.00 C on 01/03 and 50.00 D on 15/03), details of 12.34 D, 500.00
// (blank sign), a zero amount and 77.00 C without "DPV".
inline std::string Cnab240(int banco, std::string_view conta, std::string_view digito) {
    // Three digits with leading zeros, so bank 27 is written as 027.
    const auto b = fmt::format("{:03}", banco);
    // The value takes 18 digits from column 151 to 168, in cents, right before its sign at 169:
    // "000000000000001234" is 12.34. The seven characters at 170 fill the places where
    // Cnab240Extrato writes the category and, from 173, a four-digit code.
    const auto detalhe = [&](const char* data, const char* valor, const char* sinal, bool dpv) {
        std::vector<std::pair<int, std::string>> p{
            {1, b},       {8, "3"},     {14, "E"},        {143, data},
            {151, valor}, {169, sinal}, {170, "1051234"}, {177, "TARIFA PACOTE"}};
        if (dpv) p.push_back({109, "DPV"});
        // The document's place depends on the bank: 237 and 27 have it at 202 with a complement at
        // 209, 341 has it at 235, and the others have it at 202 alone.
        if (banco == 237 || banco == 27)
            p.push_back({202, "DOC123"}), p.push_back({209, "COMPLEMENTO"});
        else if (banco == 341)
            p.push_back({235, "654321"});
        else
            p.push_back({202, "DOC123"});
        return Cnab(240, p);
    };
    // Padded on the left to fill columns 59 to 70, so "123456" becomes "000000123456" and the
    // digit falls at 71.
    const auto contaCompleta = fmt::format("{:0>12}", conta);
    // The counts in the trailers match the records: the first batch has a header, four details and
    // a trailer, 6 in all, the second has 2, and with the file's own header and trailer the total
    // is 10. The details aren't in date order, as the 12th comes before the 11th. Changing the
    // details means changing 000006 and 000010.
    return Cnab(240, {{1, b},
                      {8, "0"},
                      {19, "12345678000195"},
                      {53, "01234"},
                      {59, contaCompleta},
                      {71, std::string(digito)}}) +
           Cnab(240, {{1, b},
                      {8, "1"},
                      {9, "E"},
                      {10, "04"},
                      {12, "40"},
                      {14, "033"},
                      {143, "01032026"},
                      {151, "000000000000100000"},
                      {169, "C"}}) +
           detalhe("05032026", "000000000000001234", "D", true) +
           detalhe("10032026", "000000000000050000", " ", true) +
           detalhe("12032026", "000000000000000000", "C", true) +
           detalhe("11032026", "000000000000007700", "C", false) +
           Cnab(240, {{1, b}, {8, "5"}, {143, "14032026"}, {171, "000006"}}) +
           Cnab(240, {{1, b},
                      {8, "1"},
                      {9, "E"},
                      {10, "04"},
                      {12, "40"},
                      {14, "033"},
                      {143, "15032026"},
                      {151, "000000000000005000"},
                      {169, "D"}}) +
           Cnab(240, {{1, b}, {8, "5"}, {143, "20032026"}, {171, "000002"}}) +
           Cnab(240, {{1, b}, {8, "9"}, {18, "000002"}, {24, "000010"}});
}

// One detail of a statement lot (segment E): date ddmmyyyy, amount in cents, "D" or "C", the bank's
// category, its description and document, and the nature of the line's balance ("DPV": available).
struct DetalheCnab240 {
    std::string data;
    // Not negative: the direction goes in `natureza`, and the number fills 18 digits with leading
    // zeros.
    long long centavos;
    char natureza;
    std::string categoria;
    std::string descricao;
    std::string documento;
    // Last and with a default, so a brace list can leave it out.
    std::string tipoSaldo = "DPV";
};

// A FEBRABAN CNAB 240 statement as the layout writes it: file header, a lot header (operation, service),
// segment E details, the lot trailer with the records of the lot and the file trailer with lots and
// records. `registrosLote` / `registrosArquivo` below 0 write the true counts.
inline std::string Cnab240Extrato(int banco, const std::vector<DetalheCnab240>& detalhes,
                                  std::string_view operacao = "E", std::string_view servico = "04",
                                  long long registrosLote = -1, long long registrosArquivo = -1) {
    const auto b = fmt::format("{:03}", banco);
    // The columns shared by the file header, the lot header, the details and the lot trailer;
    // `tipo` is the record type at column 8. Callers append their own pieces after these.
    const auto conta = [&](const char* tipo) {
        return std::vector<std::pair<int, std::string>>{{1, b},
                                                        {4, "0001"},
                                                        {8, tipo},
                                                        {18, "2"},
                                                        {19, "12345678000195"},
                                                        {53, "01234"},
                                                        {58, "0"},
                                                        {59, "000000012345"},
                                                        {71, "6"},
                                                        {73, "EMPRESA TESTE LTDA"}};
    };
    auto header = conta("0");
    // Replaces the lot number by its position in the list above, so the {4, "0001"} piece must
    // remain second.
    header[1] = {4, "0000"};
    header.insert(header.end(), {{103, "BANCO TESTE"}, {143, "2"}, {144, "31032026"}, {164, "089"}});
    auto lote = conta("1");
    lote.insert(lote.end(), {{9, std::string(operacao)},
                             {10, std::string(servico)},
                             {12, "40"},
                             {14, "033"},
                             {143, "01032026"},
                             {151, "000000000000100000"},
                             {169, "C"},
                             {170, "F"},
                             {171, "BRL"},
                             {174, "00001"}});
    std::string texto = Cnab(240, header) + Cnab(240, lote);
    int sequencia = 0;
    for (const auto& d : detalhes) {
        // The date goes in at both 135 and 143. The description has 25 columns before the document
        // at 202, which is written later and so covers the start of any excess.
        auto p = conta("3");
        p.insert(p.end(), {{9, fmt::format("{:05}", ++sequencia)},
                           {14, "E"},
                           {109, d.tipoSaldo},
                           {135, d.data},
                           {143, d.data},
                           {151, fmt::format("{:018}", d.centavos)},
                           {169, std::string(1, d.natureza)},
                           {170, d.categoria},
                           {173, "0001"},
                           {177, d.descricao},
                           {202, d.documento}});
        // Bank 341 gets the document at 235 as well, where only six characters fit before the line
        // ends.
        if (banco == 341) p.push_back({235, d.documento});
        texto += Cnab(240, p);
    }
    // The details plus the lot's header and trailer; the file total adds two more. Three details
    // give 5 for the lot and 7 for the file. A count of 0 or more from the caller is written as it
    // is, which allows a trailer that disagrees with its records.
    const auto noLote = static_cast<long long>(detalhes.size()) + 2;
    auto trailer = conta("5");
    // The closing balance is always 1,000.00 C on 31/03/2026, the same amount as the opening one,
    // whatever the details add up to.
    trailer.insert(trailer.end(), {{143, "31032026"},
                                   {151, "000000000000100000"},
                                   {169, "C"},
                                   {170, "F"},
                                   {171, fmt::format("{:06}", registrosLote < 0 ? noLote : registrosLote)}});
    texto += Cnab(240, trailer);
    return texto +
           Cnab(240, {{1, b},
                      {4, "9999"},
                      {8, "9"},
                      {18, "000001"},
                      {24, fmt::format("{:06}", registrosArquivo < 0 ? noLote + 2 : registrosArquivo)}});
}

// A lot of a statement: its opening balance's day (ddmmyyyy), amount in cents and "C" or "D", and details.
struct LoteCnab240 {
    std::string data;
    long long saldoCentavos;
    char natureza;
    std::vector<DetalheCnab240> detalhes;
};

// One account's statement of several lots, one after another, as Cnab240Extrato writes one.
inline std::string Cnab240EmLotes(int banco, const std::vector<LoteCnab240>& lotes) {
    std::string texto;
    // Starts at 2 for the file's header and trailer, which the inner loop never counts. Lots of
    // two and one details then give 2 + 4 + 3 = 9.
    std::size_t registros = 2;
    for (std::size_t n = 0; n < lotes.size(); ++n) {
        const auto um = Cnab240Extrato(banco, lotes[n].detalhes);
        std::vector<std::string> linhas;
        // Each piece keeps its line break. This relies on every record ending in a line feed, as
        // Cnab writes them; the search would otherwise find none and start again from 0.
        for (std::size_t i = 0; i < um.size(); i = um.find('\n', i) + 1)
            linhas.push_back(um.substr(i, um.find('\n', i) + 1 - i));
        // The file header is taken from the first lot only, so the list needs at least one lot.
        if (n == 0) texto = linhas.front();
        // Positions here count from 0, so 142 is column 143 and 150 is column 151. The date must
        // have eight characters, since another length would shift the rest of the line; the
        // balance and its letter fill the next 19.
        linhas[1].replace(142, 8, lotes[n].data);
        linhas[1].replace(150, 19, fmt::format("{:018}{}", lotes[n].saldoCentavos, lotes[n].natureza));
        // Leaves out the first and last lines, the header and trailer of the single-lot file, and
        // writes the real lot number in columns 4 to 7. The detail sequence starts again at 1 in
        // each lot.
        for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
            linhas[i].replace(3, 4, fmt::format("{:04}", n + 1));
            texto += linhas[i];
            ++registros;
        }
    }
    return texto + Cnab(240, {{1, fmt::format("{:03}", banco)},
                              {4, "9999"},
                              {8, "9"},
                              {18, fmt::format("{:06}", lotes.size())},
                              {24, fmt::format("{:06}", registros)}});
}

// A statement of 200 columns: the file header (bank at 77-79), the balance record (2,000.00 C), details of
// 150.00 D, a zero amount and 300.00 C (record "1" at column 1, kind at 42), and the file trailer.
struct DetalheCnab200 {
    std::string data; // ddmmyyyy
    // In cents and not negative, as `natureza` gives the direction.
    long long centavos;
    char natureza;
    // Written at column 195, so only its first six characters fit in the line.
    std::string identificador;
    std::string descricao = "PAGTO FORNECEDOR";
};

inline std::string Cnab200Extrato(int banco, const std::vector<DetalheCnab200>& detalhes) {
    // Both records start with their type, and column 42 separates the balance, "0", from the
    // details, "1". The amount runs from 87 to 104 with its letter at 105, so "000000000000200000"
    // is 2,000.00 C.
    std::string texto =
        Cnab(200, {{1, "0"}, {2, "2"}, {77, fmt::format("{:03}", banco)}}) +
        Cnab(200, {{1, "1"}, {31, "0000054321"}, {42, "0"}, {87, "000000000000200000"}, {105, "C"}});
    for (const auto& d : detalhes)
        texto += Cnab(200, {{1, "1"},
                            {31, "0000054321"},
                            {42, "1"},
                            {50, d.descricao},
                            {87, fmt::format("{:018}", d.centavos)},
                            {105, std::string(1, d.natureza)},
                            {106, "COMPLEMENTO"},
                            {151, "DOC0001"},
                            {165, d.data},
                            {182, d.data},
                            {195, d.identificador}});
    return texto + Cnab(200, {{1, "9"}});
}

// The second detail is dated before the first, so the dates are out of order. The amounts are in
// cents: 15000 is 150.00 and 30000 is 300.00, which would take the opening 2,000.00 to 2,150.00,
// though no closing balance is written.
inline std::string Cnab200(int banco) {
    return Cnab200Extrato(banco, {{"05032026", 15000, 'D', "000001"},
                                  {"02032026", 0, 'C', "000002"},
                                  {"20032026", 30000, 'C', "000003"}});
}

} // namespace vorn::teste
