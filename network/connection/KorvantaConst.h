/*
 * Gives each protocol text one named character array, fixed at compile time, and gathers pointers
 * to these arrays in one table, so a text can be reached by name or by position. Positions run
 * from 0 to 276 in the order of the definitions, and a new or removed name has to be changed in
 * both places together with the declared size. The debug dump uses content, binary and V to find
 * the values it masks, and the interface passes receive in its requests for documents and
 * confirmations. Inline makes all including files share the same objects.
 */
#pragma once

#include <array>

// The vocabulary of the practice server's protocol: element names and fixed values. Builders and
// readers of messages name them only through these constants. KorvantaConstTable lists all of
// them in their fixed order.
namespace korvanta::kc {

// The maker identifier that forms carry as their manufacturer id.
inline constexpr char HerstellerID[] = "4B4613E1A0030C172315E7B22D2D6153";
inline constexpr char Empty[] = "";
// SaveMaskedXMLDebugFile looks for an attribute of this name first and falls back to "v". The
// array holds two chars, the letter and the terminator, so sizeof gives 2 where the text length is
// 1; the other constants carry the same extra char.
inline constexpr char V[] = "V";
// From here on the identifier repeats its text letter for letter, apart from XML2 and enum_.
// Renaming an identifier alone leaves the messages as they were; changing a text changes them
// without any complaint from the compiler.
inline constexpr char korvanta[] = "korvanta";
// Using == between one of these constants and a char pointer compares addresses. A name read from
// a message sits in other memory, so it has to be compared by its characters, as the debug dump
// does with SameTextA.
inline constexpr char server[] = "server";
inline constexpr char serverlist[] = "serverlist";
// Also the beginning of netserverlist and netservertype. Names have to be compared whole: a search
// for part of a text would take netserverlist for netserver, and server for either of them.
inline constexpr char netserver[] = "netserver";
inline constexpr char netserverlist[] = "netserverlist";
inline constexpr char netservertype[] = "netservertype";
inline constexpr char servername[] = "servername";
inline constexpr char servertype[] = "servertype";
inline constexpr char exename[] = "exename";
inline constexpr char exeversion[] = "exeversion";
inline constexpr char exedatetime[] = "exedatetime";
// A position is the number of definitions in front of a name: displayname has fourteen before it
// and is entry 14, with HerstellerID as 0. A name inserted above would move it to 15 and shift all
// that follow, so a number used as a position would then pick a different text.
inline constexpr char displayname[] = "displayname";
inline constexpr char lastservercontact[] = "lastservercontact";
inline constexpr char serverinfo[] = "serverinfo";
inline constexpr char computername[] = "computername";
inline constexpr char applicationstart[] = "applicationstart";
inline constexpr char executefolder[] = "executefolder";
inline constexpr char documentlist[] = "documentlist";
inline constexpr char document[] = "document";
inline constexpr char documentheader[] = "documentheader";
inline constexpr char documents[] = "documents";
inline constexpr char documenttype[] = "documenttype";
inline constexpr char documentdatetime[] = "documentdatetime";
// One letter apart from documentheader: that is entry 22, this one is entry 26. Both are plain
// char arrays, so swapping the two compiles and shows up only in the message.
inline constexpr char documentsheader[] = "documentsheader";
inline constexpr char maillist[] = "maillist";
inline constexpr char mail[] = "mail";
inline constexpr char email[] = "email";
inline constexpr char request[] = "request";
inline constexpr char response[] = "response";
inline constexpr char responsedatetime[] = "responsedatetime";
inline constexpr char acknowledge[] = "acknowledge";
inline constexpr char datalinker[] = "datalinker";
inline constexpr char extendeddatas[] = "extendeddatas";
inline constexpr char extendeddata[] = "extendeddata";
inline constexpr char eventlist[] = "eventlist";
inline constexpr char event[] = "event";
inline constexpr char environment[] = "environment";
inline constexpr char eventname[] = "eventname";
inline constexpr char onsenddocument[] = "onsenddocument";
inline constexpr char getserverinfo[] = "getserverinfo";
inline constexpr char checkupdates[] = "checkupdates";
// A text of its own next to checkupdates, entries 44 and 43.
// TKorvantaInterface::CheckForeignUpdate does not insert this name; it passes on XML that its
// caller has already built.
inline constexpr char checkforeignupdates[] = "checkforeignupdates";
inline constexpr char getforeignupdates[] = "getforeignupdates";
inline constexpr char downloadforeignupdates[] = "downloadforeignupdates";
inline constexpr char onforeignupdate[] = "onforeignupdate";
inline constexpr char updatefoldername[] = "updatefoldername";
inline constexpr char updatefilelist[] = "updatefilelist";
inline constexpr char updatefile[] = "updatefile";
inline constexpr char serversynchronize[] = "serversynchronize";
// The socket API has a global function of the same name. Written as kc::shutdown the two stay
// apart; a using-directive for this namespace in a file that includes the socket headers can make
// the unqualified name ambiguous.
inline constexpr char shutdown[] = "shutdown";
inline constexpr char restart[] = "restart";
inline constexpr char getenumerations[] = "getenumerations";
inline constexpr char getserverlist[] = "getserverlist";
inline constexpr char getnetserverlist[] = "getnetserverlist";
inline constexpr char getnetworklist[] = "getnetworklist";
inline constexpr char getparticipantlist[] = "getparticipantlist";
inline constexpr char getadminlist[] = "getadminlist";
inline constexpr char registerparticipant[] = "registerparticipant";
inline constexpr char registerpatient[] = "registerpatient";
inline constexpr char patientexist[] = "patientexist";
inline constexpr char patientinsuranceexist[] = "patientinsuranceexist";
inline constexpr char patientparticipants[] = "patientparticipants";
// The capital L belongs to the text, unlike the lower-case ending of participantlist or
// documentlist. XML names are case-sensitive, so a strict comparison does not match
// patientparticipantlist, and evening out the spelling would change the name in messages.
inline constexpr char patientparticipantList[] = "patientparticipantList";
inline constexpr char patientparticipant[] = "patientparticipant";
inline constexpr char getdocumentlist[] = "getdocumentlist";
inline constexpr char getdocument[] = "getdocument";
inline constexpr char getdocumentstate[] = "getdocumentstate";
inline constexpr char getdocumentsheader[] = "getdocumentsheader";
inline constexpr char changedocumentstate[] = "changedocumentstate";
inline constexpr char mailid[] = "mailid";
inline constexpr char changemailstate[] = "changemailstate";
inline constexpr char getmaillist[] = "getmaillist";
inline constexpr char getmail[] = "getmail";
inline constexpr char senddocument[] = "senddocument";
inline constexpr char sendmail[] = "sendmail";
inline constexpr char sendconfirmation[] = "sendconfirmation";
inline constexpr char confirmation[] = "confirmation";
inline constexpr char confirmationid[] = "confirmationid";
inline constexpr char getconfirmationlist[] = "getconfirmationlist";
inline constexpr char confirmationlist[] = "confirmationlist";
inline constexpr char sendjoblist[] = "sendjoblist";
inline constexpr char sendjob[] = "sendjob";
inline constexpr char command[] = "command";
inline constexpr char commandtext[] = "commandtext";
// The namespace keeps generic names like this one out of the global scope. With using-directives
// for both std and kc, an unqualified count could mean std::count as well, and size has the same
// problem with std::size. Writing kc:: at the point of use avoids that.
inline constexpr char count[] = "count";
inline constexpr char state[] = "state";
inline constexpr char oldstate[] = "oldstate";
inline constexpr char newstate[] = "newstate";
inline constexpr char type[] = "type";
inline constexpr char active[] = "active";
inline constexpr char enable[] = "enable";
inline constexpr char created[] = "created";
inline constexpr char blocked[] = "blocked";
inline constexpr char deleted[] = "deleted";
inline constexpr char index[] = "index";
inline constexpr char createmode[] = "createmode";
inline constexpr char automatic[] = "automatic";
inline constexpr char manual[] = "manual";
inline constexpr char priority[] = "priority";
inline constexpr char theme[] = "theme";
// Text has one capital, while RTF, RVF, HTML, XML and HL7 are in capitals throughout. A strict
// comparison with "text" fails, so a value should be taken from the constant and not typed by
// hand.
inline constexpr char Text[] = "Text";
inline constexpr char RTF[] = "RTF";
inline constexpr char RVF[] = "RVF";
inline constexpr char HTML[] = "HTML";
// The same characters stand in the table twice, as entry 107 here and as entry 109 through XML2. A
// search by text from the front stops at 107 and never yields 109, so going from position to text
// and back does not return to 109. The two arrays have different addresses although their texts
// are equal.
inline constexpr char XML[] = "XML";
inline constexpr char HL7[] = "HL7";
// The table holds "XML" twice.
inline constexpr char XML2[] = "XML";
// Entry 110, directly after the repeated "XML". Dropping the repeat as superfluous would pull this
// name and the 166 entries after it down by one.
inline constexpr char VHitG[] = "VHitG";
inline constexpr char Scyphox[] = "Scyphox";
inline constexpr char AnyMailClient[] = "AnyMailClient";
// CheckImportReceiveDocuments and CheckImportReceiveConfirmations pass this text with their
// requests, for a single document as well as for the lists. The next name, received, merely begins
// with it and is a different value.
inline constexpr char receive[] = "receive";
inline constexpr char received[] = "received";
inline constexpr char sending[] = "sending";
// The spelling is part of the value. Builders and readers agree on it as long as both take it from
// here; respelling it would make it differ from texts written with the present form.
inline constexpr char sended[] = "sended";
inline constexpr char sendfailed[] = "sendfailed";
inline constexpr char trash[] = "trash";
inline constexpr char receiver[] = "receiver";
inline constexpr char receivers[] = "receivers";
inline constexpr char receiverlist[] = "receiverlist";
// The singular, receiverid, stands far below as entry 149, while this is entry 122; ccid and
// ccids, or bcid and bcids, lie side by side. Singular and plural are separate texts, and the
// compiler accepts either in place of the other.
inline constexpr char receiverids[] = "receiverids";
inline constexpr char ccs[] = "ccs";
inline constexpr char ccid[] = "ccid";
inline constexpr char ccids[] = "ccids";
inline constexpr char bcid[] = "bcid";
inline constexpr char bcids[] = "bcids";
inline constexpr char originator[] = "originator";
inline constexpr char provider[] = "provider";
inline constexpr char connectionstring[] = "connectionstring";
inline constexpr char description[] = "description";
inline constexpr char enumerationlist[] = "enumerationlist";
// The word enum is a keyword of the language, so the identifier takes an underscore while the text
// has none. A macro that turns the identifier into a string would give "enum_" and miss the
// element.
inline constexpr char enum_[] = "enum";
inline constexpr char cancreatenet[] = "cancreatenet";
inline constexpr char header[] = "header";
inline constexpr char subject[] = "subject";
inline constexpr char body[] = "body";
inline constexpr char id[] = "id";
inline constexpr char korvantaid[] = "korvantaid";
inline constexpr char responsekorvantaid[] = "responsekorvantaid";
inline constexpr char korvantaserverid[] = "korvantaserverid";
inline constexpr char korvantaservername[] = "korvantaservername";
inline constexpr char korvantanetserverid[] = "korvantanetserverid";
inline constexpr char participantid[] = "participantid";
inline constexpr char patientid[] = "patientid";
inline constexpr char patientdisplaystring[] = "patientdisplaystring";
inline constexpr char employeeid[] = "employeeid";
inline constexpr char senderid[] = "senderid";
inline constexpr char receiverid[] = "receiverid";
inline constexpr char documentid[] = "documentid";
inline constexpr char documentids[] = "documentids";
inline constexpr char remotedocumentid[] = "remotedocumentid";
inline constexpr char systemid[] = "systemid";
inline constexpr char networkkorvantaid[] = "networkkorvantaid";
inline constexpr char messageheader[] = "messageheader";
inline constexpr char messagecount[] = "messagecount";
inline constexpr char applicationheader[] = "applicationheader";
inline constexpr char messageid[] = "messageid";
inline constexpr char messagetype[] = "messagetype";
inline constexpr char databaseid[] = "databaseid";
inline constexpr char institutionskennzeichen[] = "institutionskennzeichen";
inline constexpr char kisid[] = "kisid";
inline constexpr char fallid[] = "fallid";
inline constexpr char insurancelist[] = "insurancelist";
inline constexpr char insurance[] = "insurance";
inline constexpr char communicationstate[] = "communicationstate";
inline constexpr char connectionattempts[] = "connectionattempts";
inline constexpr char firstconnect[] = "firstconnect";
inline constexpr char lastconnect[] = "lastconnect";
inline constexpr char formid[] = "formid";
// Three names overlap: formid at 170 is the tail of this one at 171, and this one is the head of
// korvantaformidfromsender at 174. A comparison cut off after 14 characters would take the last
// two for equal, so the full length has to count.
inline constexpr char korvantaformid[] = "korvantaformid";
inline constexpr char ownerid[] = "ownerid";
inline constexpr char receivedfromid[] = "receivedfromid";
inline constexpr char korvantaformidfromsender[] = "korvantaformidfromsender";
inline constexpr char messagemode[] = "messagemode";
inline constexpr char messagedatetime[] = "messagedatetime";
inline constexpr char workstation[] = "workstation";
inline constexpr char applicationname[] = "applicationname";
inline constexpr char applicationpath[] = "applicationpath";
inline constexpr char name[] = "name";
inline constexpr char networklist[] = "networklist";
inline constexpr char network[] = "network";
inline constexpr char networktype[] = "networktype";
inline constexpr char usednetworklist[] = "usednetworklist";
inline constexpr char usednetwork[] = "usednetwork";
inline constexpr char enterdate[] = "enterdate";
inline constexpr char exitdate[] = "exitdate";
inline constexpr char functiontype[] = "functiontype";
inline constexpr char ispublic[] = "ispublic";
inline constexpr char otherparticipantsarehide[] = "otherparticipantsarehide";
inline constexpr char address[] = "address";
inline constexpr char addresslist[] = "addresslist";
inline constexpr char addresstype[] = "addresstype";
inline constexpr char street[] = "street";
inline constexpr char zipcode[] = "zipcode";
inline constexpr char city[] = "city";
inline constexpr char pobox[] = "pobox";
inline constexpr char zipofpobox[] = "zipofpobox";
inline constexpr char countrycode[] = "countrycode";
inline constexpr char title[] = "title";
inline constexpr char formofaddress[] = "formofaddress";
inline constexpr char givenname[] = "givenname";
inline constexpr char familyname[] = "familyname";
inline constexpr char prefix[] = "prefix";
inline constexpr char sex[] = "sex";
inline constexpr char birthday[] = "birthday";
inline constexpr char insurancename[] = "insurancename";
inline constexpr char insuranceid[] = "insuranceid";
inline constexpr char insurancestate[] = "insurancestate";
inline constexpr char insurancestateextended[] = "insurancestateextended";
inline constexpr char insurancevalidated[] = "insurancevalidated";
inline constexpr char insurancelastreadvalues[] = "insurancelastreadvalues";
inline constexpr char policynumber[] = "policynumber";
inline constexpr char job[] = "job";
inline constexpr char phone[] = "phone";
inline constexpr char fax[] = "fax";
inline constexpr char telecomlist[] = "telecomlist";
inline constexpr char telecom[] = "telecom";
inline constexpr char telecomtype[] = "telecomtype";
inline constexpr char participant[] = "participant";
inline constexpr char participanttype[] = "participanttype";
inline constexpr char participantlist[] = "participantlist";
// The longest text in the table, with 36 characters. A fixed buffer meant to take any entry needs
// 37 chars, counting the terminator.
inline constexpr char participantsmustbeactivatedfromadmin[] = "participantsmustbeactivatedfromadmin";
inline constexpr char patientsmustbeactivatedfromadmin[] = "patientsmustbeactivatedfromadmin";
inline constexpr char bsnr[] = "bsnr";
inline constexpr char lanr[] = "lanr";
inline constexpr char local[] = "local";
inline constexpr char localblocked[] = "localblocked";
inline constexpr char favorite[] = "favorite";
inline constexpr char suspended[] = "suspended";
inline constexpr char employeelist[] = "employeelist";
inline constexpr char employee[] = "employee";
inline constexpr char employeetype[] = "employeetype";
inline constexpr char employeenetfunctiontype[] = "employeenetfunctiontype";
inline constexpr char patient[] = "patient";
inline constexpr char admin[] = "admin";
inline constexpr char adminlist[] = "adminlist";
inline constexpr char admintype[] = "admintype";
inline constexpr char adminids[] = "adminids";
inline constexpr char attachmentlist[] = "attachmentlist";
inline constexpr char attachment[] = "attachment";
inline constexpr char attachmenttype[] = "attachmenttype";
inline constexpr char attachmentcount[] = "attachmentcount";
inline constexpr char displaytext[] = "displaytext";
inline constexpr char filename[] = "filename";
inline constexpr char filesize[] = "filesize";
inline constexpr char fileversion[] = "fileversion";
inline constexpr char displayfilesize[] = "displayfilesize";
inline constexpr char extension[] = "extension";
inline constexpr char sourcefilename[] = "sourcefilename";
inline constexpr char targetfilename[] = "targetfilename";
inline constexpr char targetfolder[] = "targetfolder";
inline constexpr char ownelement[] = "ownelement";
// The debug dump masks the V value of elements named binary or content. The names binarytype and
// binarysize do not match that test, so their values stay readable. A further element that carries
// document contents has to be added to the test in SaveMaskedXMLDebugFile, or its value is written
// out in full.
inline constexpr char binary[] = "binary";
inline constexpr char binarytype[] = "binarytype";
inline constexpr char binarysize[] = "binarysize";
inline constexpr char transferencoding[] = "transferencoding";
inline constexpr char base32[] = "base32";
inline constexpr char base64[] = "base64";
inline constexpr char datetime[] = "datetime";
inline constexpr char size[] = "size";
inline constexpr char content[] = "content";
inline constexpr char contenttype[] = "contenttype";
inline constexpr char sockets[] = "sockets";
inline constexpr char localbindinglist[] = "localbindinglist";
inline constexpr char localbinding[] = "localbinding";
inline constexpr char ip[] = "ip";
inline constexpr char port[] = "port";
inline constexpr char routerip[] = "routerip";
inline constexpr char routerport[] = "routerport";
inline constexpr char routeripisstatic[] = "routeripisstatic";
inline constexpr char favoriteip[] = "favoriteip";
// A German text with a capital, entry 273, besides the English lower-case network at entry 182.
// Code that looks for one does not find the other.
inline constexpr char Netzwerk[] = "Netzwerk";
inline constexpr char errorcode[] = "errorcode";
inline constexpr char errortext[] = "errortext";
// The last entry, 276. A new text placed after this one, here and in the table, moves no existing
// position, and the array size then becomes 278. The size is written by hand: if it is too small
// the compiler refuses the extra entry, but if it is too large the tail is filled with null
// pointers and nothing is reported.
inline constexpr char Pseudo[] = "Pseudo";

// All 277 texts in their fixed order (index 0 the maker identifier, 1 the empty text).
inline constexpr std::array<const char*, 277> KorvantaConstTable = {
    HerstellerID,
    Empty,
    V,
    korvanta,
    server,
    serverlist,
    netserver,
    netserverlist,
    netservertype,
    servername,
    servertype,
    exename,
    exeversion,
    exedatetime,
    displayname,
    lastservercontact,
    serverinfo,
    computername,
    applicationstart,
    executefolder,
    documentlist,
    document,
    documentheader,
    documents,
    documenttype,
    documentdatetime,
    documentsheader,
    maillist,
    mail,
    email,
    request,
    response,
    responsedatetime,
    acknowledge,
    datalinker,
    extendeddatas,
    extendeddata,
    eventlist,
    event,
    environment,
    eventname,
    onsenddocument,
    getserverinfo,
    checkupdates,
    checkforeignupdates,
    getforeignupdates,
    downloadforeignupdates,
    onforeignupdate,
    updatefoldername,
    updatefilelist,
    updatefile,
    serversynchronize,
    shutdown,
    restart,
    getenumerations,
    getserverlist,
    getnetserverlist,
    getnetworklist,
    getparticipantlist,
    getadminlist,
    registerparticipant,
    registerpatient,
    patientexist,
    patientinsuranceexist,
    patientparticipants,
    patientparticipantList,
    patientparticipant,
    getdocumentlist,
    getdocument,
    getdocumentstate,
    getdocumentsheader,
    changedocumentstate,
    mailid,
    changemailstate,
    getmaillist,
    getmail,
    senddocument,
    sendmail,
    sendconfirmation,
    confirmation,
    confirmationid,
    getconfirmationlist,
    confirmationlist,
    sendjoblist,
    sendjob,
    command,
    commandtext,
    count,
    state,
    oldstate,
    newstate,
    type,
    active,
    enable,
    created,
    blocked,
    deleted,
    index,
    createmode,
    automatic,
    manual,
    priority,
    theme,
    Text,
    RTF,
    RVF,
    HTML,
    XML,
    HL7,
    XML2,
    VHitG,
    Scyphox,
    AnyMailClient,
    receive,
    received,
    sending,
    sended,
    sendfailed,
    trash,
    receiver,
    receivers,
    receiverlist,
    receiverids,
    ccs,
    ccid,
    ccids,
    bcid,
    bcids,
    originator,
    provider,
    connectionstring,
    description,
    enumerationlist,
    enum_,
    cancreatenet,
    header,
    subject,
    body,
    id,
    korvantaid,
    responsekorvantaid,
    korvantaserverid,
    korvantaservername,
    korvantanetserverid,
    participantid,
    patientid,
    patientdisplaystring,
    employeeid,
    senderid,
    receiverid,
    documentid,
    documentids,
    remotedocumentid,
    systemid,
    networkkorvantaid,
    messageheader,
    messagecount,
    applicationheader,
    messageid,
    messagetype,
    databaseid,
    institutionskennzeichen,
    kisid,
    fallid,
    insurancelist,
    insurance,
    communicationstate,
    connectionattempts,
    firstconnect,
    lastconnect,
    formid,
    korvantaformid,
    ownerid,
    receivedfromid,
    korvantaformidfromsender,
    messagemode,
    messagedatetime,
    workstation,
    applicationname,
    applicationpath,
    name,
    networklist,
    network,
    networktype,
    usednetworklist,
    usednetwork,
    enterdate,
    exitdate,
    functiontype,
    ispublic,
    otherparticipantsarehide,
    address,
    addresslist,
    addresstype,
    street,
    zipcode,
    city,
    pobox,
    zipofpobox,
    countrycode,
    title,
    formofaddress,
    givenname,
    familyname,
    prefix,
    sex,
    birthday,
    insurancename,
    insuranceid,
    insurancestate,
    insurancestateextended,
    insurancevalidated,
    insurancelastreadvalues,
    policynumber,
    job,
    phone,
    fax,
    telecomlist,
    telecom,
    telecomtype,
    participant,
    participanttype,
    participantlist,
    participantsmustbeactivatedfromadmin,
    patientsmustbeactivatedfromadmin,
    bsnr,
    lanr,
    local,
    localblocked,
    favorite,
    suspended,
    employeelist,
    employee,
    employeetype,
    employeenetfunctiontype,
    patient,
    admin,
    adminlist,
    admintype,
    adminids,
    attachmentlist,
    attachment,
    attachmenttype,
    attachmentcount,
    displaytext,
    filename,
    filesize,
    fileversion,
    displayfilesize,
    extension,
    sourcefilename,
    targetfilename,
    targetfolder,
    ownelement,
    binary,
    binarytype,
    binarysize,
    transferencoding,
    base32,
    base64,
    datetime,
    size,
    content,
    contenttype,
    sockets,
    localbindinglist,
    localbinding,
    ip,
    port,
    routerip,
    routerport,
    routeripisstatic,
    favoriteip,
    Netzwerk,
    errorcode,
    errortext,
    Pseudo,
};

} // namespace korvanta::kc
